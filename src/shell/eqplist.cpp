#include "shell/eqplist.h"

void ListBoxList::Reset()
{
    SendMessage(box_, LB_RESETCONTENT, 0, 0);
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
