/*
 * Parses an optional minus sign and decimal digits; it succeeds only when a digit was read and
 * nothing follows, so "-" and "12x" fail.
 */
#include <ctype.h>
#include "ops.h"

int parse_number(const char *text, int *value)
{
    int sign = 1, n = 0, digits = 0;
    if (*text == '-') {
        sign = -1;
        text++;
    }
    while (*text && isdigit((unsigned char)*text)) {
        n = n * 10 + (*text - '0');
        text++;
        digits++;
    }
    *value = sign * n;
    return digits > 0 && *text == '\0';
}
