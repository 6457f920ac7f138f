// The end of the desktop session on Linux: the session manager's question
// and the signals that end a program carried to the program's main window,
// as Windows carries the session's end.
#pragma once

#include <string>

class QWidget;

// The session manager's questions go to mainWindow's procedure from now on,
// for as long as that window lives. So does the end of the session that
// comes as a signal (SIGTERM, SIGHUP, SIGINT): once the running event loop
// takes it, the program's main window gets WM_ENDSESSION (TRUE), and the
// program ends with 0 after it; a second signal then changes nothing.
void AnswerSessionManager(QWidget* mainWindow);

// Sends WM_QUERYENDSESSION to the program's main window, telling it whether
// it may ask the player (mayAsk). true when the session may end; false when
// the program keeps it from ending. The session manager's commit-data
// request comes here; so do the tests.
bool QueryEndSession(bool mayAsk);
// The reason the program gave for keeping the session from ending, empty
// while it gives none.
const std::string& EndSessionBlockReason();
