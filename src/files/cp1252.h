// The code page of the program's text, for the game files and their
// helpers: it lives below them, in src/text/, where the dialog layer takes
// it from too.
#pragma once

#include "text/cp1252.h"
