// Owners for COM objects, strings, values and the apartment, and late-bound calls on automation objects.
#include "toolkit/automation.h"

namespace {

bool Invoke(IDispatch* object, const wchar_t* name, WORD flags, DISPPARAMS& parameters, Variant& result) {
    if (!object) return false;
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
    return SUCCEEDED(
        object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result.get(), nullptr, nullptr));
}

}  // namespace

ComPointer<IDispatch> CreateAutomationObject(const wchar_t* progId) {
    CLSID classId{};
    if (FAILED(CLSIDFromProgID(progId, &classId))) return {};
    IDispatch* object = nullptr;
    if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&object))))
        return {};
    return ComPointer<IDispatch>(object);
}

bool CallMethod(IDispatch* object, const wchar_t* name, const std::wstring& argument, Variant& result) {
    const BString text(SysAllocStringLen(argument.data(), static_cast<UINT>(argument.size())));
    if (!text) return false;
    VARIANT parameter;
    VariantInit(&parameter);
    parameter.vt = VT_BSTR;
    parameter.bstrVal = text.get();  // still owned by `text`
    DISPPARAMS parameters{&parameter, nullptr, 1, 0};
    return Invoke(object, name, DISPATCH_METHOD, parameters, result);
}

bool GetProperty(IDispatch* object, const wchar_t* name, Variant& result) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return Invoke(object, name, DISPATCH_PROPERTYGET, none, result);
}

ComPointer<IDispatch> ObjectOf(const Variant& value) {
    const VARIANT& v = value.value();
    IUnknown* unknown = nullptr;
    if (v.vt == VT_DISPATCH) unknown = v.pdispVal;
    if (v.vt == VT_UNKNOWN) unknown = v.punkVal;
    IDispatch* object = nullptr;
    if (!unknown || FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object)))) return {};
    return ComPointer<IDispatch>(object);
}

std::optional<double> NumberOf(const Variant& value) {
    // An empty or null value would convert to 0, which is no answer.
    if (value.value().vt == VT_EMPTY || value.value().vt == VT_NULL) return std::nullopt;
    VARIANT number;
    VariantInit(&number);
    // The source is only read when it is not also the destination.
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&value.value()), 0, VT_R8))) return std::nullopt;
    return number.dblVal;  // a double holds nothing to clear
}
