/*
 * Counts the AskingScopes alive; when the last ends, AskingDepth is already 0 as OfferWaitingGame
 * runs.
 */
#include "editor/busy.h"

#include "editor/outside.h"

namespace {

int g_depth = 0;

} // namespace

AskingScope::AskingScope()
{
    ++g_depth;
}

AskingScope::~AskingScope()
{
    if (--g_depth == 0)
        OfferWaitingGame();
}

int AskingDepth()
{
    return g_depth;
}
