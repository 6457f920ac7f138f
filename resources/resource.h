// The names of the dialogs' controls, in one list: the templates
// (resources/*.dlg) name their controls by these, and so do the dialog
// procedures, the tests and the Windows driver. A template that names a
// control not listed here is refused by the template parser, with the
// template's name and line.
//
// As in any Win32 program's resource.h, one value may stand under several
// names in different dialogs (101 is the unit list of the main dialog and
// the path box of New Installation); within a dialog each control has a
// value of its own. IDOK (1) and IDCANCEL (2) are the system's own, and
// IDC_STATIC (-1) stands for the texts the code never names.
//
// Where the code counts through a run of values, the run is listed in
// order and the code names its first and last: the class radios
// IDC_INFANTRY to IDC_SHOW_ALL (main dialog) or to IDC_ALL (View Statistics,
// Transport), the main dialog's field boxes IDC_EXPERIENCE + i for field i
// of the unit (Experience to Y-Coord), the Options boxes and check boxes in
// the same order, and the View Statistics boxes IDC_STAT_DATE to IDC_STAT_TT.
#pragma once

// Each control as X(name, value); read by the enum below and by the
// template parser's table of names.
#define REDAR_CONTROL_IDS(X)                                                     \
    X(IDC_STATIC, -1)                                                            \
    /* The main dialog (Tarvok2) */                                              \
    X(IDC_UNITS, 101)             /* the unit list */                            \
    X(IDC_EXPERIENCE, 102)        /* the unit's fields, in this order */         \
    X(IDC_STRENGTH, 103)                                                         \
    X(IDC_FUEL, 104)                                                             \
    X(IDC_AMMO, 105)                                                             \
    X(IDC_ENTRENCHMENT, 106)                                                     \
    X(IDC_MOVES, 107)                                                            \
    X(IDC_XCOORD, 108)                                                           \
    X(IDC_YCOORD, 109)                                                           \
    X(IDC_PRESTIGE, 110)          /* the shown side's prestige */                \
    X(IDC_REPLACE, 111)           /* "Replace" */                                \
    X(IDC_SAVE, 112)              /* "Save" */                                   \
    X(IDC_MAX, 113)               /* "Max" */                                    \
    X(IDC_CHANGE, 114)            /* "Change": the Transport dialog */           \
    X(IDC_TRANSPORT, 115)         /* the unit's transport (read-only) */         \
    X(IDC_SIDE, 116)              /* "Allies >>" / "Axis >>" */                  \
    X(IDC_REPLACEMENTS, 117)      /* the list to replace the unit from */        \
    X(IDC_DELETE, 118)            /* "Delete" */                                 \
    X(IDC_SHOW, 119)              /* the "Show" group box */                     \
    X(IDC_SHOW_ALL, 131)          /* "All", after the eleven class radios */     \
    X(IDC_OPTIONS, 132)           /* "Options" */                                \
    X(IDC_MAXALL, 133)            /* "Max all" */                                \
    X(IDC_INFO, 134)              /* "Info": the Information dialog */           \
    X(IDC_VIEW, 135)              /* "View": View Statistics */                  \
    X(IDC_LOAD, 140)              /* "Load" */                                   \
    /* The class radios of the main dialog, View Statistics and Transport */     \
    X(IDC_INFANTRY, 120)                                                         \
    X(IDC_TANK, 121)                                                             \
    X(IDC_RECON, 122)                                                            \
    X(IDC_ANTITANK, 123)                                                         \
    X(IDC_ARTILLERY, 124)                                                        \
    X(IDC_ANTIAIRCRAFT, 125)                                                     \
    X(IDC_AIRDEFENSE, 126)                                                       \
    X(IDC_FORTIFICATION, 127)                                                    \
    X(IDC_FIGHTER, 128)                                                          \
    X(IDC_TACBOMBER, 129)                                                        \
    X(IDC_LEVELBOMBER, 130)                                                      \
    X(IDC_SUBMARINE, 131)         /* View Statistics and Transport only */       \
    X(IDC_DESTROYER, 132)                                                        \
    X(IDC_CAPITALSHIP, 133)                                                      \
    X(IDC_CARRIER, 134)                                                          \
    X(IDC_LANDTRANSPORT, 135)                                                    \
    X(IDC_AIRTRANSPORT, 136)                                                     \
    X(IDC_ALL, 137)                                                              \
    /* View Statistics (Stat) */                                                 \
    X(IDC_STAT_LIST, 101)         /* the equipment of the checked class */       \
    X(IDC_STAT_DATE, 102)         /* the boxes, in this order */                 \
    X(IDC_STAT_VAL, 103)                                                         \
    X(IDC_STAT_MVT, 104)                                                         \
    X(IDC_STAT_SPT, 105)                                                         \
    X(IDC_STAT_FUEL, 106)                                                        \
    X(IDC_STAT_AMM, 107)                                                         \
    X(IDC_STAT_INT, 108)                                                         \
    X(IDC_STAT_RNG, 109)                                                         \
    X(IDC_STAT_SA, 110)                                                          \
    X(IDC_STAT_HA, 111)                                                          \
    X(IDC_STAT_AA, 112)                                                          \
    X(IDC_STAT_NA, 113)                                                          \
    X(IDC_STAT_GD, 114)                                                          \
    X(IDC_STAT_AD, 115)                                                          \
    X(IDC_STAT_CD, 116)                                                          \
    X(IDC_STAT_TT, 117)                                                          \
    X(IDC_STAT_GROUP, 119)        /* the "View" group box */                     \
    /* Transport */                                                              \
    X(IDC_TRANS_LIST, 101)        /* "<None>" and the transports of a class */   \
    X(IDC_TRANS_GROUP, 119)       /* the "Pick a transport" group box */         \
    /* Information (Info) */                                                     \
    X(IDC_INFO_NAME, 101)                                                        \
    X(IDC_INFO_COUNTRY, 102)                                                     \
    X(IDC_INFO_MOUNTED, 103)                                                     \
    X(IDC_INFO_VISIBLE, 104)                                                     \
    X(IDC_INFO_MOVED, 105)                                                       \
    X(IDC_INFO_KILLS, 106)                                                       \
    /* Options: the six Max values and their check boxes, in field order */      \
    X(IDC_OPT_PATH, 101)          /* the equipment file (read-only) */           \
    X(IDC_OPT_EXPERIENCE, 102)                                                   \
    X(IDC_OPT_STRENGTH, 103)                                                     \
    X(IDC_OPT_FUEL, 104)                                                         \
    X(IDC_OPT_AMMO, 105)                                                         \
    X(IDC_OPT_ENTRENCHMENT, 106)                                                 \
    X(IDC_OPT_MOVES, 107)                                                        \
    X(IDC_OPT_BROWSE, 108)                                                       \
    X(IDC_OPT_MAX_EXPERIENCE, 109)                                               \
    X(IDC_OPT_MAX_STRENGTH, 110)                                                 \
    X(IDC_OPT_MAX_FUEL, 111)                                                     \
    X(IDC_OPT_MAX_AMMO, 112)                                                     \
    X(IDC_OPT_MAX_ENTRENCHMENT, 113)                                             \
    X(IDC_OPT_MAX_MOVES, 114)                                                    \
    /* New Installation (New) */                                                 \
    X(IDC_NEW_PATH, 101)                                                         \
    X(IDC_NEW_BROWSE, 102)                                                       \
    /* Unable to open the equipment file (unable) */                             \
    X(IDC_UNABLE_BROWSE, 101)                                                    \
    X(IDC_UNABLE_PATH, 102)

enum ControlId : int {
#define REDAR_CONTROL_ENUM(name, value) name = value,
    REDAR_CONTROL_IDS(REDAR_CONTROL_ENUM)
#undef REDAR_CONTROL_ENUM
};

// The main dialog's commands that no control has: a game opened from
// outside the editor (the command line, a second start, a drop), and the
// start's offer of the edits kept for the last game.
enum CommandId : int { IDM_OFFER_KEPT = 198, IDM_OPEN_GIVEN = 199 };
