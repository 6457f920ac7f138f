// The end of the desktop session on Linux: the session manager's question
// carried to the program's main window, as Windows carries it.
#pragma once

#include <string>

class QWidget;

// The session manager's questions go to mainWindow's procedure from now on,
// for as long as that window lives.
void AnswerSessionManager(QWidget* mainWindow);

// Sends WM_QUERYENDSESSION to the program's main window, telling it whether
// it may ask the player (mayAsk). true when the session may end; false when
// the program keeps it from ending. The session manager's commit-data
// request comes here; so do the tests.
bool QueryEndSession(bool mayAsk);
// The reason the program gave for keeping the session from ending, empty
// while it gives none.
const std::string& EndSessionBlockReason();
