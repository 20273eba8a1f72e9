#include "toolkit/automation.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "toolkit/paths.h"

namespace {

constexpr wchar_t kFileSystem[] = L"scripting.FileSystemObject";

Text TextOf(const Variant& value) {
    const VARIANT& v = value.value();
    if (v.vt != VT_BSTR || !v.bstrVal) return "<not a text>";
    Text text;
    return ToAnsiExact(v.bstrVal, text) ? text : "<no exact form>";
}

// The scripting object's folder answers by name: a late-bound call, an object
// taken out of a value and a property read, each owned and released.
TEST(Automation, CallsAMethodAndReadsAPropertyOfTheObjectItReturns) {
    const TempDir root;
    root.MakeDirectory("目录");
    const ComApartment apartment;
    const ComPointer<IDispatch> fileSystem = CreateAutomationObject(kFileSystem);
    ASSERT_TRUE(fileSystem);
    Variant folderValue, name;
    ASSERT_TRUE(CallMethod(fileSystem.get(), L"GetFolder", ToWideString(root / "目录"), folderValue));
    const ComPointer<IDispatch> folder = ObjectOf(folderValue);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(GetProperty(folder.get(), L"Name", name));
    EXPECT_EQ(TextOf(name), "目录");
}

TEST(Automation, FailuresAreReportedNotHidden) {
    const TempDir root;
    const ComApartment apartment;
    EXPECT_FALSE(CreateAutomationObject(L"Sorvane.NoSuchObject"));
    const ComPointer<IDispatch> fileSystem = CreateAutomationObject(kFileSystem);
    ASSERT_TRUE(fileSystem);
    Variant result;
    EXPECT_FALSE(CallMethod(fileSystem.get(), L"GetFolder", ToWideString(root / "missing"), result));
    EXPECT_FALSE(CallMethod(fileSystem.get(), L"NoSuchMethod", L"x", result));
    EXPECT_FALSE(CallMethod(nullptr, L"GetFolder", L"x", result));
    EXPECT_FALSE(GetProperty(fileSystem.get(), L"NoSuchProperty", result));
    // A value that holds no object yields none.
    EXPECT_FALSE(ObjectOf(result));
}

TEST(Automation, NumbersComeOutOfNumericValuesOnly) {
    Variant integer, text, empty, null;
    null.get()->vt = VT_NULL;
    integer.get()->vt = VT_I4;
    integer.get()->lVal = 42;
    text.get()->vt = VT_BSTR;
    text.get()->bstrVal = SysAllocString(L"not a number");
    EXPECT_EQ(NumberOf(integer), 42.0);
    EXPECT_EQ(NumberOf(text), std::nullopt);
    // Neither is 0: an answer of nothing must not read as an empty folder.
    EXPECT_EQ(NumberOf(empty), std::nullopt);
    EXPECT_EQ(NumberOf(null), std::nullopt);
}

}  // namespace
