// A list box of a dialog as the target of the equipment list fillers, for
// every dialog that shows a part of the catalogue.
#pragma once

#include "files/equipment.h"
#include "platform/win.h"

class ListBoxList : public EqpList {
public:
    explicit ListBoxList(HWND listBox) : box_(listBox) {}
    ListBoxList(HWND dlg, int id) : box_(GetDlgItem(dlg, id)) {}
    void Reset() override;
    void Add(const char* text) override;
    // Selects item 0; an empty list keeps no selection.
    void SelectFirst() override;

private:
    HWND box_;
};
