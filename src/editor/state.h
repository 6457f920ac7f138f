// The main dialog's flags and selection, shared by its commands.
#pragma once

#include <cstdint>

extern int AXIS;          // side shown: 1 Axis, 0 Allies
extern int LOAD;          // a saved game has been loaded
extern int EQP;           // the equipment catalogue may be used
extern uint16_t CurPos;   // record offset of the selected unit
extern int16_t CurIdx;    // its list index
