#pragma once

// The temporary tree of the system the tests run on; its paths are UTF-8 with the system's
// separator.

#ifdef _WIN32
#include "support/temp_tree_win.h"
#else
#include "support/temp_tree.h"
#endif
