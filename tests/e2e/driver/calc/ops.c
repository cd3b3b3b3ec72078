/*
 * apply gives 0 for an unknown operator or a zero divisor; classify maps -5 to 0, 2000 to 1 and
 * -100 to 2.
 */
#include "ops.h"

int apply(char op, int a, int b)
{
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return b != 0 ? a / b : 0;
    default: return 0;
    }
}

int classify(int v)
{
    if (v < 0 && v > -100)
        return 0;
    if (v == 0 || v > 1000)
        return 1;
    return 2;
}
