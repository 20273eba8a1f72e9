#pragma once
// Owners for COM objects, strings, values and the apartment, and late-bound calls on automation objects.
#include "toolkit/handle.h"
// After windows.h, which it needs.
#include <oleauto.h>

#include <optional>
#include <string>

// Holds one reference to a COM interface and releases it.
template <typename Interface>
struct ComPointerTraits {
    using Type = Interface*;
    static Type Invalid() { return nullptr; }
    static void Close(Type p) { p->Release(); }
};
template <typename Interface>
using ComPointer = UniqueHandle<ComPointerTraits<Interface>>;

struct BstrTraits {
    using Type = BSTR;
    static Type Invalid() { return nullptr; }
    static void Close(Type s) { ::SysFreeString(s); }
};
using BString = UniqueHandle<BstrTraits>;

// A VARIANT cleared on every path.
class Variant {
public:
    Variant() { ::VariantInit(&value_); }
    ~Variant() { ::VariantClear(&value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT* get() { return &value_; }
    const VARIANT& value() const { return value_; }

private:
    VARIANT value_;
};

// COM on the calling thread while it lives; uninitialised again only where
// this call initialised it (also when the thread had done so already).
class ComApartment {
public:
    ComApartment() : initialized_(SUCCEEDED(::CoInitialize(nullptr))) {}
    ~ComApartment() {
        if (initialized_) ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    explicit operator bool() const { return initialized_; }

private:
    bool initialized_;
};

// A new automation object made from its programmatic name; null when it can't be made.
ComPointer<IDispatch> CreateAutomationObject(const wchar_t* progId);
// Calls the method `name` of `object` with one text argument; false on any failure.
bool CallMethod(IDispatch* object, const wchar_t* name, const std::wstring& argument, Variant& result);
// Reads the property `name` of `object`; false on any failure.
bool GetProperty(IDispatch* object, const wchar_t* name, Variant& result);
// The object a value holds, with a reference of its own; null when it holds none.
ComPointer<IDispatch> ObjectOf(const Variant& value);
// The value as a double; nothing when it has no numeric form or is empty or null.
std::optional<double> NumberOf(const Variant& value);
