/*
 * A bounded array stack whose push and pop return 0 rather than overflow or underflow, leaving the
 * stack unchanged.
 */
#include "calc.h"

void stack_init(struct stack *s)
{
    s->depth = 0;
}

int stack_push(struct stack *s, long v)
{
    if (s->depth >= STACK_MAX)
        return 0;
    s->items[s->depth++] = v;
    return 1;
}

int stack_pop(struct stack *s, long *v)
{
    if (s->depth <= 0)
        return 0;
    *v = s->items[--s->depth];
    return 1;
}
