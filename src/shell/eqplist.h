// A list box of a dialog as the target of the list fillers: the equipment
// lists of every dialog that shows a part of the catalogue, and the unit
// list.
#pragma once

#include "files/equipment.h"
#include "platform/win.h"

class ListBoxList : public EqpList {
public:
    explicit ListBoxList(HWND listBox) : box_(listBox) {}
    ListBoxList(HWND dlg, int id) : box_(GetDlgItem(dlg, id)) {}
    // Clears the list and stops its redraws until Done; room for count
    // items is made at once.
    void Reset(int count) override;
    void Add(const char* text) override;
    // Selects item 0; an empty list keeps no selection.
    void SelectFirst() override;
    // Redraws the list once, with all its items.
    void Done() override;

private:
    HWND box_;
};
