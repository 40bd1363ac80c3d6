// The window on Windows for assistive tools: every control's name and help as a client reads
// them through the window's accessible objects.

#include "app_win/com_support.h"
#include "text/edit_layer.h"
#include "window_fixture.h"

#include <oleacc.h>

namespace tresvane::testing {
namespace {

// What a client reads of a window's client area through its accessible object.
struct Spoken
{
    // The texts stay empty when a property is absent or its call fails; `found` tells that apart
    // from a window with no accessible object at all.
    std::wstring name, help, value;
    bool found = false;
};

// Fetches the window's client object, then reads three properties through one shared lambda. A
// window that yields no object gives back a `Spoken` with `found` false and empty texts.
Spoken Speak(HWND window)
{
    Spoken spoken;
    IAccessible *object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                            __uuidof(IAccessible),
                                            reinterpret_cast<void **>(&object)))
        || !object)
        return spoken;
    spoken.found = true;
    VARIANT self {};
    self.vt = VT_I4;
    // CHILDID_SELF asks about the object itself, not one of its child elements.
    self.lVal = CHILDID_SELF;
    const auto read = [&](HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR *),
                          std::wstring &into) {
        BSTR text = nullptr;
        // A getter may succeed with S_FALSE and a null string, so success alone does not prove
        // there is text. The BSTR belongs to the caller, who must free it; SysFreeString accepts
        // null.
        if (SUCCEEDED((object->*get)(self, &text)) && text)
            into.assign(text, ::SysStringLen(text));
        ::SysFreeString(text);
    };
    read(&IAccessible::get_accName, spoken.name);
    read(&IAccessible::get_accHelp, spoken.help);
    read(&IAccessible::get_accValue, spoken.value);
    object->Release();
    return spoken;
}

class AccessibilityTest : public WindowTest
{
protected:
    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so COM
    // stays available for the whole test body.
    winapp::ComScope m_com; // as a screen reader's questions need it
};

TEST_F(AccessibilityTest, EveryControlHasANameToSpeak)
{
    const struct
    {
        Control control;
        const wchar_t *name;
    } kNames[] = {
            {Control::Panel1, L"设置"},
            {Control::Button2, L"开始"},
            {Control::Stop, L"停止"},
            {Control::Button1, L"保存"},
            {Control::DriveComboBox1, L"驱动器"},
            {Control::CbPath, L"不显示文件"},
            {Control::EFileType, L"文件掩码"},
            {Control::CbSpace, L"目录线用空格"},
            {Control::Label1, L"分隔线"},
            {Control::EditS, L"竖线"},
            {Control::EditG, L"分支符"},
            {Control::EditH, L"横线"},
            {Control::EditSpace, L"空白符"},
            {Control::Panel4, L"制作者"},
            {Control::Panel3, L"目录与输出"},
            {Control::Panel2, L"目录栏"},
            {Control::DirectoryListBox1, L"目录"},
            {Control::Splitter1, L"分隔条"},
            {Control::RichEdit1, L"输出"},
    };
    // Only the number of rows is compared with Control::Count, so each row must name a different
    // control. A control added to the enumeration stops the build until it gets a name here.
    static_assert(std::size(kNames) == static_cast<std::size_t>(Control::Count));
    for (const auto &entry : kNames) {
        const Spoken spoken = Speak(Item(entry.control));
        SCOPED_TRACE(static_cast<int>(entry.control));
        EXPECT_TRUE(spoken.found);
        EXPECT_EQ(spoken.name, entry.name);
    }
}

TEST_F(AccessibilityTest, HelpIsTheTipAndTheRestIsTheSystemsOwn)
{
    EXPECT_EQ(Speak(Item(Control::Button2)).help, L"列出所选目录 (F5，Ctrl+Enter)");
    EXPECT_EQ(Speak(Item(Control::Button1)).help, L"把列表保存为文本文件 (Ctrl+S)");
    // A mark's help follows its text, as its tip does; its value is the edit's text.
    ::SetWindowTextW(Item(Control::EditS), L"！");
    // Read only after the text has changed, because the help quotes the current text: “！” appears
    // both there and in the value.
    const Spoken mark = Speak(Item(Control::EditS));
    EXPECT_EQ(mark.name, L"竖线");
    EXPECT_EQ(mark.help, L"竖线，画在路径分隔符下：“！”");
    EXPECT_EQ(mark.value, L"！");
    EXPECT_EQ(Speak(Item(Control::EFileType)).value, L"*.*");
}

TEST_F(AccessibilityTest, TheViewEditedInPlaceSpeaksAsBefore)
{
    m_window->View().Store().Append(platform::ToAnsi("说明"));
    m_window->View().LinesAppended();
    ::SetFocus(Item(Control::RichEdit1));
    ::PostMessageW(::GetFocus(), WM_CHAR, L'x', 1);
    // The posted character waits in the queue until it is pumped; without this the line would
    // still read "说明".
    m_window->PumpMessages();
    // Asserted so that the name is checked only on a view that really took the edit: "x" typed
    // before "说明" gives "x说明".
    ASSERT_EQ(m_window->View().Text().Line(0).Bytes(), platform::ToAnsi("x说明").Bytes());
    const HWND view = Item(Control::RichEdit1);
    ASSERT_EQ(view, m_window->View().Handle());
    const Spoken spoken = Speak(view);
    EXPECT_TRUE(spoken.found);
    EXPECT_EQ(spoken.name, L"输出");
}

} // namespace
} // namespace tresvane::testing
