/*
 * Maps a class number to its name; numbers outside 0 to 2 give "?".
 */
#include "ops.h"

static const char *const names[] = {"small negative", "zero or huge", "other"};

const char *name_of(int kind)
{
    if (kind >= 0 && kind < 3)
        return names[kind];
    return "?";
}
