// The game's equipment file and the catalogue read from it: a 52-byte header
// and 424 records of 50 bytes; record i starts at 52 + 50 * i.
#pragma once

#include "files/fileio.h"

#include <cstddef>
#include <cstdint>

constexpr int kEqpCount = 424;
constexpr int kEqpHeader = 52;
constexpr int kEqpRecord = 50;

extern char eqpStr[kEqpCount][20];  // names, zero-terminated, at most 19 characters
extern uint8_t eqpClass[kEqpCount]; // class codes
extern uint8_t* TvStr;              // statistics image: the whole file, while View is open
extern size_t TvLen;                // its length

// Why the last LoadEQP or LoadAllEqp could not open the file (None when it could).
extern OpenFailure EqpOpenFailure;

// Fills the catalogue from path; 1 when the file opened, 0 (catalogue
// unchanged) when it cannot be opened. Records beyond the end of a short
// file give empty names of class 0.
int LoadEQP(const char* path);
// Reads the whole equipment file at path into TvStr; 1, or 0 (TvStr unchanged).
int LoadAllEqp(const char* path);
// Releases TvStr (nothing when none is held).
void FreeAllEqp();
// The first catalogue entry whose name equals text, or -1.
int FindEqp(const char* text);
// Byte k of the record of entry e in the statistics image, or -1 when it lies
// outside the image (or no image is held).
int EqpStat(int e, int k);

// What a list filler needs of a list control. A fill is Reset, the Adds,
// perhaps SelectFirst, then Done: the control may hold back every redraw
// from Reset to Done, and Reset is told how many items will come.
struct EqpList {
    virtual ~EqpList() = default;
    virtual void Reset(int count) = 0;
    virtual void Add(const char* text) = 0;
    virtual void SelectFirst() = 0;
    virtual void Done() = 0;
};

// Clear, then append the names of entries whose class equals filter (or all
// for the member's All value), in catalogue order; select the first item.
void GetList2(EqpList& list, uint16_t filter);     // All is 11
void GetViewList(EqpList& list, uint16_t filter);  // All is 17
void GetTransList(EqpList& list, uint16_t filter); // All is 17, "<None>" first

// Target type names by code 0..3 (the class names are the texts of the
// dialogs' class radio buttons).
extern const char* const kTargetNames[4];
