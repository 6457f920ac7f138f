// Whether the editor is asking the player something: a dialog, a chooser or
// a message box of its own is up, or a handler that may raise one is under
// way (a command of the main dialog, the question at a close from outside,
// the question at the end of the session). Nothing else may ask then: a
// second question would run in the first one's modal loop, under it, and
// the first one's answer would come back to a changed editor.
#pragma once

// Held for the whole of such a handler. When the last one ends, a game
// handed over from outside meanwhile is offered.
class AskingScope {
public:
    AskingScope();
    ~AskingScope();
    AskingScope(const AskingScope&) = delete;
    AskingScope& operator=(const AskingScope&) = delete;
};

// The handlers under way that may ask the player; 0 while the editor is free.
int AskingDepth();
