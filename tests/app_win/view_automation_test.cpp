// The output view for UI Automation clients, asked in process as the system's automation core
// asks it: the document element, the text pattern's ranges over Chinese text, the selection both
// ways, the rectangles of the rows on screen and the events.

#include "app_win/automation_api.h"
#include "app_win/view_automation.h"
#include "window_fixture.h"

#include <oleauto.h>

namespace tresvane::testing {
namespace {

using winapp::uia::Endpoint;
using winapp::uia::ITextProvider;
using winapp::uia::ITextRangeProvider;
using winapp::uia::TextUnit;

// Holds one reference to a COM object.
template<typename Interface> class Ref
{
public:
    Ref() = default;
    // Takes over the caller's reference without an AddRef.
    explicit Ref(Interface *object)
        : m_object(object)
    { }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    ~Ref()
    {
        if (m_object)
            m_object->Release();
    }
    // For out parameters. It does not release what is already held, so pass it on while the Ref is
    // empty; a call that stored nullptr leaves it ready for another.
    Interface **Receive() noexcept { return &m_object; }
    Interface *operator->() const noexcept { return m_object; }
    Interface *Get() const noexcept { return m_object; }

private:
    Interface *m_object = nullptr;
};

// The text of a range; a maxLength of -1 sets no limit, while 0 asks for no characters.
std::wstring TextOf(ITextRangeProvider *range, int maxLength = -1)
{
    BSTR text = nullptr;
    EXPECT_EQ(range->GetText(maxLength, &text), S_OK);
    // The length comes from the BSTR itself, not from a search for a null. A null BSTR counts as
    // empty text.
    std::wstring result(text ? text : L"", text ? ::SysStringLen(text) : 0);
    ::SysFreeString(text);
    return result;
}

// The ranges of a SAFEARRAY of them, each with a reference.
std::vector<ITextRangeProvider *> RangesOf(SAFEARRAY *array)
{
    // Takes over the array and destroys it. The ranges are raw pointers, and the caller must
    // release each one.
    std::vector<ITextRangeProvider *> ranges;
    if (!array)
        return ranges;
    // These bounds make the loop run zero times if the calls below do not set them.
    LONG low = 0, high = -1;
    ::SafeArrayGetLBound(array, 1, &low);
    ::SafeArrayGetUBound(array, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        IUnknown *item = nullptr;
        ::SafeArrayGetElement(array, &i, &item);
        // SafeArrayGetElement adds a reference to the item it hands out. The query adds another
        // for the range, so the item's own is released and the range's goes to the caller.
        void *range = nullptr;
        item->QueryInterface(winapp::uia::kTextRangeProviderId, &range);
        item->Release();
        ranges.push_back(static_cast<ITextRangeProvider *>(range));
    }
    ::SafeArrayDestroy(array);
    return ranges;
}

// Takes over the array and destroys it, so a caller may reuse its pointer for the next call. An
// array without elements gives an empty vector.
std::vector<double> Doubles(SAFEARRAY *array)
{
    std::vector<double> values;
    LONG low = 0, high = -1;
    ::SafeArrayGetLBound(array, 1, &low);
    ::SafeArrayGetUBound(array, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        double value = 0;
        ::SafeArrayGetElement(array, &i, &value);
        values.push_back(value);
    }
    ::SafeArrayDestroy(array);
    return values;
}

// Gives each test the view's element and its text pattern, fetched through the interfaces a client
// uses. Tests change the view directly or by keys and then check what the providers report, or
// select through a range and check the view.
class AutomationTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The window has to exist first, as the provider is taken from its view.
        WindowTest::SetUp();
        *m_provider.Receive() = View().Automation().Provider();
        // The pattern arrives as a plain IUnknown. The query gives m_text a reference of its own,
        // so this one can go at the end of SetUp.
        Ref<IUnknown> pattern;
        ASSERT_EQ(m_provider->GetPatternProvider(winapp::uia::kTextPattern, pattern.Receive()),
                  S_OK);
        ASSERT_NE(pattern.Get(), nullptr);
        pattern->QueryInterface(winapp::uia::kTextProviderId,
                                reinterpret_cast<void **>(m_text.Receive()));
        ASSERT_NE(m_text.Get(), nullptr);
    }

    winapp::OutputView &View() { return m_window->View(); }
    HWND ViewWindow() { return Item(Control::RichEdit1); }
    // Stores the line in the ANSI code page without telling the view; LinesAppended must follow.
    // Columns in the store therefore count bytes, while text ranges count characters.
    void Append(const std::string &utf8) { View().Store().Append(platform::ToAnsi(utf8)); }
    // Tells the view once after all the lines, so a call with several lines raises a single text
    // change.
    void Show(std::initializer_list<const char *> lines)
    {
        for (const char *line : lines)
            Append(line);
        View().LinesAppended();
    }

    // The caller owns the returned range; put it in a Ref.
    ITextRangeProvider *Document()
    {
        ITextRangeProvider *range = nullptr;
        EXPECT_EQ(m_text->get_DocumentRange(&range), S_OK);
        return range;
    }
    // The view has one selection, so one range is expected even when it is only a caret. Any
    // further ranges are released here so that a failed check does not leak them.
    ITextRangeProvider *Selection()
    {
        SAFEARRAY *array = nullptr;
        EXPECT_EQ(m_text->GetSelection(&array), S_OK);
        std::vector<ITextRangeProvider *> ranges = RangesOf(array);
        EXPECT_EQ(ranges.size(), 1u);
        for (std::size_t i = 1; i < ranges.size(); ++i)
            ranges[i]->Release();
        return ranges.empty() ? nullptr : ranges[0];
    }
    // A string value belongs to the caller, who must clear the VARIANT.
    VARIANT Property(PROPERTYID property)
    {
        VARIANT value {};
        EXPECT_EQ(m_provider->GetPropertyValue(property, &value), S_OK);
        return value;
    }
    int Compare(ITextRangeProvider *range, Endpoint endpoint, ITextRangeProvider *target,
                Endpoint targetEndpoint)
    {
        // No test expects 2, so a call that leaves the result unset cannot pass for a match.
        int result = 2;
        EXPECT_EQ(range->CompareEndpoints(endpoint, target, targetEndpoint, &result), S_OK);
        return result;
    }

    Ref<IRawElementProviderSimple> m_provider;
    Ref<ITextProvider> m_text;
};

TEST_F(AutomationTest, TheViewIsAFocusableDocumentNamedOutputWithTheTextPattern)
{
    VARIANT type = Property(winapp::uia::kControlTypeProperty);
    EXPECT_EQ(type.vt, VT_I4);
    EXPECT_EQ(type.lVal, winapp::uia::kDocumentControlType);
    VARIANT name = Property(winapp::uia::kNameProperty);
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_STREQ(name.bstrVal, L"输出");
    ::VariantClear(&name);
    EXPECT_EQ(Property(winapp::uia::kIsKeyboardFocusableProperty).boolVal, VARIANT_TRUE);

    ::SetFocus(Item(Control::Button2));
    // Focus goes to another control first, so the property is seen to change and not merely to be
    // true.
    EXPECT_EQ(Property(winapp::uia::kHasKeyboardFocusProperty).boolVal, VARIANT_FALSE);
    ::SetFocus(ViewWindow());
    EXPECT_EQ(Property(winapp::uia::kHasKeyboardFocusProperty).boolVal, VARIANT_TRUE);

    // Only the text pattern: no value pattern (10002), whose one string would be the whole text.
    Ref<IUnknown> value;
    // A pattern that is not supported is reported by S_OK with a null pointer, not by an error
    // code.
    EXPECT_EQ(m_provider->GetPatternProvider(10002, value.Receive()), S_OK);
    EXPECT_EQ(value.Get(), nullptr);
    winapp::uia::TextSelection selection {};
    EXPECT_EQ(m_text->get_SupportedTextSelection(&selection), S_OK);
    EXPECT_EQ(selection, winapp::uia::TextSelection::Single);
}

TEST_F(AutomationTest, TheElementAndItsRangesAnswerTheirInterfacesAsOneObjectEach)
{
    // The element: IUnknown the same from either interface, each reachable from the other.
    Ref<IUnknown> fromElement, fromText;
    ASSERT_EQ(m_provider->QueryInterface(IID_IUnknown,
                                         reinterpret_cast<void **>(fromElement.Receive())),
              S_OK);
    ASSERT_EQ(m_text->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(fromText.Receive())),
              S_OK);
    // COM identity: two interface pointers belong to the same object exactly when their IUnknown
    // pointers are equal.
    EXPECT_EQ(fromElement.Get(), fromText.Get());
    Ref<IRawElementProviderSimple> element;
    ASSERT_EQ(m_text->QueryInterface(__uuidof(IRawElementProviderSimple),
                                     reinterpret_cast<void **>(element.Receive())),
              S_OK);
    EXPECT_EQ(element.Get(), m_provider.Get());

    // A range: a text range, not the element's text pattern, and an object of its own.
    Ref<ITextRangeProvider> range(Document());
    ASSERT_NE(range.Get(), nullptr);
    Ref<IUnknown> rangeUnknown;
    ASSERT_EQ(
            range->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(rangeUnknown.Receive())),
            S_OK);
    EXPECT_NE(rangeUnknown.Get(), fromElement.Get());
    Ref<ITextRangeProvider> again;
    EXPECT_EQ(range->QueryInterface(winapp::uia::kTextRangeProviderId,
                                    reinterpret_cast<void **>(again.Receive())),
              S_OK);
    EXPECT_EQ(again.Get(), range.Get());
    // Starts as a non-null pointer, so the null check after the first refused query shows that the
    // call cleared it.
    void *none = &none;
    EXPECT_EQ(range->QueryInterface(winapp::uia::kTextProviderId, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(m_text->QueryInterface(winapp::uia::kTextRangeProviderId, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST_F(AutomationTest, RangesReadAndMoveByCharacterWordLineAndDocument)
{
    // The text ends with the line break after the walk's last line.
    Show({"alpha beta", "说明 gamma", "第三行"});
    const Ref<ITextRangeProvider> document(Document());
    EXPECT_EQ(TextOf(document.Get()), L"alpha beta\n说明 gamma\n第三行\n");
    // The line break counts as one character: 10 for "alpha beta", 1 for the break and 2 for the
    // Chinese characters make 13.
    EXPECT_EQ(TextOf(document.Get(), 13), L"alpha beta\n说明");
    EXPECT_EQ(TextOf(document.Get(), 0), L"");

    // From the start of the text: one unit expanded, then moved as a whole.
    const struct
    {
        // A blank and a line break are words of their own, so the words run "alpha", " ", "beta",
        // "\n", "说明". Character 11 is the first of the second line, after ten characters and the
        // break. The moved count is what was really travelled: 9 lines asked from the first of
        // three gives 2, and the document unit has nowhere to go, so 0.
        TextUnit unit;
        int count;
        int moved;
        const wchar_t *text;
    } kMoves[] = {
            {TextUnit::Character, 11, 11, L"说"},
            {TextUnit::Character, 12, 12, L"明"},
            {TextUnit::Word, 1, 1, L" "},
            {TextUnit::Word, 2, 2, L"beta"},
            {TextUnit::Word, 3, 3, L"\n"},
            {TextUnit::Word, 4, 4, L"说明"},
            {TextUnit::Line, 1, 1, L"说明 gamma\n"},
            {TextUnit::Paragraph, 2, 2, L"第三行\n"},
            {TextUnit::Line, 9, 2, L"第三行\n"}, // no further than the last line
            {TextUnit::Document, 1, 0, L"alpha beta\n说明 gamma\n第三行\n"},
    };
    for (const auto &move : kMoves) {
        // Names the failing row as unit * 100 + count; the counts stay below 100, so rows cannot
        // be confused.
        SCOPED_TRACE(static_cast<int>(move.unit) * 100 + move.count);
        Ref<ITextRangeProvider> range;
        ASSERT_EQ(document->Clone(range.Receive()), S_OK);
        // Collapses the copy to the start of the text, so that the expansion takes in just the
        // first unit and not the whole document.
        ASSERT_EQ(range->MoveEndpointByRange(Endpoint::End, range.Get(), Endpoint::Start), S_OK);
        ASSERT_EQ(range->ExpandToEnclosingUnit(move.unit), S_OK);
        int moved = 0;
        ASSERT_EQ(range->Move(move.unit, move.count, &moved), S_OK);
        EXPECT_EQ(moved, move.moved);
        EXPECT_EQ(TextOf(range.Get()), move.text);
    }

    // Back from the end, an end at a time.
    Ref<ITextRangeProvider> tail;
    ASSERT_EQ(document->Clone(tail.Receive()), S_OK);
    int moved = 0;
    // Start passes two lines and leaves the third, four characters with its break. Taking three
    // off the end then leaves one.
    EXPECT_EQ(tail->MoveEndpointByUnit(Endpoint::Start, TextUnit::Line, 2, &moved), S_OK);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(TextOf(tail.Get()), L"第三行\n");
    EXPECT_EQ(tail->MoveEndpointByUnit(Endpoint::End, TextUnit::Character, -3, &moved), S_OK);
    EXPECT_EQ(moved, -3);
    EXPECT_EQ(TextOf(tail.Get()), L"第");
    // The word before the third line is the second line's break, so Start steps back by that
    // single character.
    EXPECT_EQ(tail->MoveEndpointByUnit(Endpoint::Start, TextUnit::Word, -1, &moved), S_OK);
    EXPECT_EQ(TextOf(tail.Get()), L"\n第");
    // An end moved past the other takes it along.
    EXPECT_EQ(tail->MoveEndpointByUnit(Endpoint::End, TextUnit::Document, -1, &moved), S_OK);
    EXPECT_EQ(moved, -1);
    EXPECT_EQ(TextOf(tail.Get()), L"");
    // Both ends of the range now lie at the start of the text. Its End is therefore before the
    // document's End, which gives -1 below.
    EXPECT_EQ(Compare(tail.Get(), Endpoint::Start, document.Get(), Endpoint::Start), 0);
    EXPECT_EQ(Compare(tail.Get(), Endpoint::End, document.Get(), Endpoint::End), -1);
    BOOL same = TRUE;
    EXPECT_EQ(tail->Compare(document.Get(), &same), S_OK);
    EXPECT_FALSE(same);
}

TEST_F(AutomationTest, TheSelectionMadeByKeysIsTheTextsSelectionAndItsEventsAreRaised)
{
    std::vector<EVENTID> events;
    View().Automation().SetEventSink([&events](EVENTID event) { events.push_back(event); });
    Show({"alpha beta", "说明 gamma"});
    // Two lines but one event, because Show notifies the view once.
    EXPECT_EQ(events, std::vector<EVENTID> {winapp::uia::kTextChangedEvent});
    events.clear();

    ::SetFocus(ViewWindow());
    Press(VK_DOWN);
    Press(VK_HOME);
    SetKeys({VK_SHIFT});
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    SetKeys({});
    const Ref<ITextRangeProvider> selected(Selection());
    EXPECT_EQ(TextOf(selected.Get()), L"说明");
    // Four key presses but three events: a press that leaves the caret and the selection as they
    // were raises none. Each shifted Right takes in one whole character, though it is two bytes in
    // the store.
    EXPECT_EQ(events, std::vector<EVENTID>(3, winapp::uia::kTextSelectionChangedEvent));

    // The caret alone is an empty range at its place (the end of the text, after the final line
    // break); a key that does not move it tells nothing.
    SetKeys({VK_CONTROL});
    Press(VK_END);
    // The first Ctrl+End may move the caret, so its events are dropped; the second starts from the
    // end and must stay silent.
    events.clear();
    Press(VK_END);
    SetKeys({});
    EXPECT_TRUE(events.empty());
    const Ref<ITextRangeProvider> caret(Selection());
    EXPECT_EQ(TextOf(caret.Get()), L"");
    const Ref<ITextRangeProvider> document(Document());
    EXPECT_EQ(Compare(caret.Get(), Endpoint::Start, document.Get(), Endpoint::End), 0);

    // Start clears the text: the text and the selection changed.
    TempTree tree;
    Choose(tree.Root());
    Click(Control::Button2);
    // The list was empty before the click, so the event found here comes from the run. Other
    // events may stand beside it, hence the search instead of a comparison of the whole list.
    EXPECT_NE(std::find(events.begin(), events.end(), winapp::uia::kTextChangedEvent),
              events.end());
    // This range was made at the end of the old text, and it must still answer after that text is
    // gone.
    EXPECT_EQ(TextOf(caret.Get()), L"");
}

TEST_F(AutomationTest, SelectAndFindSetTheViewsSelection)
{
    Show({"alpha beta", "说明 gamma"});
    const Ref<ITextRangeProvider> document(Document());
    Ref<ITextRangeProvider> found;
    BSTR word = ::SysAllocString(L"GAMMA");
    // The two flags are search backwards and ignore case. No match is S_OK with a null range,
    // which also leaves the Ref empty for the second search.
    EXPECT_EQ(document->FindText(word, FALSE, FALSE, found.Receive()), S_OK);
    EXPECT_EQ(found.Get(), nullptr); // case matters unless asked otherwise
    EXPECT_EQ(document->FindText(word, FALSE, TRUE, found.Receive()), S_OK);
    ::SysFreeString(word);
    ASSERT_NE(found.Get(), nullptr);
    EXPECT_EQ(TextOf(found.Get()), L"gamma");

    EXPECT_EQ(found->Select(), S_OK);
    EXPECT_EQ(View().SelectedText(), L"gamma");
    // The cursor's column counts bytes: two double-byte characters, a blank and five letters make
    // 4 + 1 + 5 = 10, where a count of characters would give 8.
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {1, 10}));

    // Across the line break.
    Ref<ITextRangeProvider> across;
    ASSERT_EQ(document->Clone(across.Receive()), S_OK);
    int moved = 0;
    // Six characters, "alpha" and the blank, bring Start to "beta".
    across->MoveEndpointByUnit(Endpoint::Start, TextUnit::Character, 6, &moved);
    // Back from the end over the final line break, "gamma" and the blank before it.
    across->MoveEndpointByUnit(Endpoint::End, TextUnit::Word, -3, &moved);
    EXPECT_EQ(TextOf(across.Get()), L"beta\n说明");
    EXPECT_EQ(across->Select(), S_OK);
    // The view's own text breaks lines with CR LF, while a range gives a single LF for the same
    // break.
    EXPECT_EQ(View().SelectedText(), L"beta\r\n说明");
    // The view supports a single selection, so a second range cannot be added to it.
    EXPECT_EQ(across->AddToSelection(), winapp::uia::kInvalidOperation);
}

TEST_F(AutomationTest, RectanglesAreThoseOfTheRowsOnScreenAndAPointFindsItsPlace)
{
    for (int i = 0; i < 300; ++i)
        Append(i == 1 ? "第二行 line" : "line " + std::to_string(i));
    View().LinesAppended();
    // Puts row 0 at the top whatever the appending did to the scroll position, so that the place
    // of row 1 can be worked out below.
    View().ScrollToRow(0);
    const Ref<ITextRangeProvider> document(Document());
    Ref<ITextRangeProvider> second;
    ASSERT_EQ(document->Clone(second.Receive()), S_OK);
    int moved = 0;
    // Moving the copy of the whole document shrinks it to the first line and then steps one on, so
    // it covers the second line.
    second->Move(TextUnit::Line, 1, &moved);
    ASSERT_EQ(moved, 1);
    // The line's characters without its break.
    second->MoveEndpointByUnit(Endpoint::End, TextUnit::Character, -1, &moved);
    ASSERT_EQ(TextOf(second.Get()), L"第二行 line");

    SAFEARRAY *array = nullptr;
    ASSERT_EQ(second->GetBoundingRectangles(&array), S_OK);
    const std::vector<double> box = Doubles(array);
    ASSERT_EQ(box.size(), 4u);
    // Row 1 lies one row height below the top margin. Clients get screen coordinates, hence the
    // conversion.
    POINT origin {winapp::OutputView::kMargin, winapp::OutputView::kMargin + View().RowHeight()};
    ::ClientToScreen(ViewWindow(), &origin);
    EXPECT_EQ(box[0], origin.x);
    EXPECT_EQ(box[1], origin.y);
    EXPECT_EQ(box[3], View().RowHeight());
    // As wide as the view draws the line (its bytes: three double-byte characters, five single).
    text::RowLayout &layout = View().Layout();
    EXPECT_EQ(box[2], layout.XOf(1, 0, 11));

    // A point in the left half of its third character is the place before it.
    Ref<ITextRangeProvider> at;
    // The third character starts at byte 4, after two double-byte characters; one pixel further is
    // inside its left half. The expected place is reached by 2 characters, so the test also covers
    // the step from bytes to characters.
    const winapp::uia::Point point {box[0] + layout.XOf(1, 0, 4) + 1, box[1] + 1};
    ASSERT_EQ(m_text->RangeFromPoint(point, at.Receive()), S_OK);
    Ref<ITextRangeProvider> expected;
    second->Clone(expected.Receive());
    expected->Move(TextUnit::Character, 2, &moved);
    EXPECT_EQ(Compare(at.Get(), Endpoint::Start, expected.Get(), Endpoint::Start), 0);
    EXPECT_EQ(TextOf(at.Get()), L"");

    // A line out of sight has no rectangles until it is scrolled into view.
    Ref<ITextRangeProvider> distant;
    document->Clone(distant.Receive());
    distant->MoveEndpointByRange(Endpoint::End, distant.Get(), Endpoint::Start);
    distant->ExpandToEnclosingUnit(TextUnit::Line);
    distant->Move(TextUnit::Line, 250, &moved);
    ASSERT_EQ(TextOf(distant.Get()), L"line 250\n");
    ASSERT_EQ(distant->GetBoundingRectangles(&array), S_OK);
    EXPECT_TRUE(Doubles(array).empty());
    EXPECT_EQ(distant->ScrollIntoView(TRUE), S_OK);
    // TRUE asks for the line at the top of the view, so its row becomes the top row and the
    // visible range starts with it.
    EXPECT_EQ(View().TopRow(), 250u);
    ASSERT_EQ(m_text->GetVisibleRanges(&array), S_OK);
    const std::vector<ITextRangeProvider *> visible = RangesOf(array);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(Compare(visible[0], Endpoint::Start, distant.Get(), Endpoint::Start), 0);
    // The limit cuts the visible text to its first line: eight characters and the break.
    EXPECT_EQ(TextOf(visible[0], 9), L"line 250\n");
    visible[0]->Release();
    ASSERT_EQ(distant->GetBoundingRectangles(&array), S_OK);
    EXPECT_EQ(Doubles(array).size(), 4u);
}

TEST_F(AutomationTest, AClientsReferencesOutliveTheViewAndThenFail)
{
    Show({"alpha"});
    Ref<ITextRangeProvider> document(Document());
    // Destroys the window while the element, the pattern and a range are still referenced. The
    // objects must stay alive for their clients and answer that the element is gone, without
    // reaching for the view.
    m_window.reset();
    BSTR text = nullptr;
    EXPECT_EQ(document->GetText(-1, &text), winapp::uia::kElementNotAvailable);
    // Still null, so there is no string for the caller to free after the failure.
    EXPECT_EQ(text, nullptr);
    VARIANT name {};
    EXPECT_EQ(m_provider->GetPropertyValue(winapp::uia::kNameProperty, &name),
              winapp::uia::kElementNotAvailable);
    Ref<ITextRangeProvider> range;
    EXPECT_EQ(m_text->get_DocumentRange(range.Receive()), winapp::uia::kElementNotAvailable);
}

// The client side of uiautomationcore.dll, as a client outside the process reaches the view.
struct Client
{
    HMODULE library = ::LoadLibraryW(L"uiautomationcore.dll");
    template<typename Function> Function Get(const char *name) const
    {
        // Null when the library has no such function, which callers must check. The step through
        // void (*)() is the form that GCC's cast-function-type warning lets pass.
        return reinterpret_cast<Function>(
                reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
    }
};

// Through the system's automation core, as a client in another process reaches the view: wine's
// core finds the element through WM_GETOBJECT and reads its properties, but lacks the client's
// pattern calls (UiaGetPatternProvider), so the text pattern is asked in process above.
TEST_F(AutomationTest, AClientReachesTheViewThroughItsWindow)
{
    using Node = HANDLE;
    const Client client;
    const auto fromHandle = client.Get<HRESULT(WINAPI *)(HWND, Node *)>("UiaNodeFromHandle");
    const auto property
            = client.Get<HRESULT(WINAPI *)(Node, PROPERTYID, VARIANT *)>("UiaGetPropertyValue");
    const auto release = client.Get<BOOL(WINAPI *)(Node)>("UiaNodeRelease");
    if (!fromHandle || !property || !release)
        GTEST_SKIP() << "the system's automation core has no client functions";
    Show({"alpha", "说明"});
    // A result other than zero means that the window answered the request for its automation root
    // itself.
    EXPECT_NE(::SendMessageW(ViewWindow(), WM_GETOBJECT, 0, winapp::uia::kRootObjectId), 0);
    ::SetFocus(ViewWindow());

    // Looks the element up afresh for each property and releases the node after reading. If no
    // node is found, the value stays VT_EMPTY, which the checks on type and focus below do not
    // accept. A string in the result is the caller's to clear.
    const auto read = [&](HWND window, PROPERTYID id) {
        Node node = nullptr;
        VARIANT value {};
        if (SUCCEEDED(fromHandle(window, &node)) && node) {
            EXPECT_EQ(property(node, id, &value), S_OK);
            release(node);
        }
        return value;
    };
    VARIANT name = read(ViewWindow(), winapp::uia::kNameProperty);
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_STREQ(name.bstrVal, L"输出");
    ::VariantClear(&name);
    const VARIANT type = read(ViewWindow(), winapp::uia::kControlTypeProperty);
    EXPECT_EQ(type.vt, VT_I4);
    EXPECT_EQ(type.lVal, winapp::uia::kDocumentControlType);
    EXPECT_EQ(read(ViewWindow(), winapp::uia::kHasKeyboardFocusProperty).boolVal, VARIANT_TRUE);
}

} // namespace
} // namespace tresvane::testing
