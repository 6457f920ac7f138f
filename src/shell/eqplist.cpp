#include "shell/eqplist.h"

namespace {

// Room for an item's text: a name of up to 20 characters and its zero.
constexpr int kItemBytes = 21;

} // namespace

void ListBoxList::Reset(int count)
{
    // A list box that redraws at every added item takes milliseconds per
    // item under some window systems, seconds for the whole catalogue.
    SendMessage(box_, WM_SETREDRAW, FALSE, 0);
    SendMessage(box_, LB_RESETCONTENT, 0, 0);
    if (count > 0)
        SendMessage(box_, LB_INITSTORAGE, static_cast<WPARAM>(count), static_cast<LPARAM>(count) * kItemBytes);
}

void ListBoxList::Add(const char* text)
{
    SendMessage(box_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void ListBoxList::SelectFirst()
{
    if (SendMessage(box_, LB_GETCOUNT, 0, 0) > 0)
        SendMessage(box_, LB_SETCURSEL, 0, 0);
}

void ListBoxList::Done()
{
    SendMessage(box_, WM_SETREDRAW, TRUE, 0);
    // Turning redraws on again does not repaint what changed meanwhile.
    InvalidateRect(box_, nullptr, TRUE);
}
