/*
 * Evaluates integer expressions in reverse-Polish or infix form over the shared lexer; failure is
 * a 0 return with a message left for calc_error. eval_rpn runs a stack machine, while eval_infix
 * uses precedence climbing with the current token held in a file-level variable. Both hand the
 * arithmetic and its range checks to apply_op.
 */
#include <stddef.h>
#include "calc.h"

/* Points at a string literal, so the message stays valid after the failing call; a success does
   not reset it. */
static const char *last_error = "";

const char *calc_error(void)
{
    return last_error;
}

static int fail(const char *message)
{
    last_error = message;
    return 0;
}

/* Returns 1 with *result set, or 0 through fail. '^' multiplies repeatedly from r = 1, so 2^10
   loops ten times to reach 1024 and an exponent of 0 gives 1. */
int apply_op(char op, long a, long b, long *result)
{
    long r = 1;

    switch (op) {
    case '+': *result = a + b; return 1;
    case '-': *result = a - b; return 1;
    case '*': *result = a * b; return 1;
    case '/':
    case '%':
        if (b == 0)
            return fail("division by zero");
        *result = op == '/' ? a / b : a % b;
        return 1;
    case '^':
        if (b < 0 || b > 62)
            return fail("exponent out of range");
        while (b-- > 0)
            r *= a;
        *result = r;
        return 1;
    default:
        return fail("unknown operator");
    }
}

/* Example: "3 4 + 2 *" pushes 3 and 4, pops them for 7, then computes 7*2 = 14, leaving exactly
   one item. */
int eval_rpn(const char *text, long *result)
{
    struct stack s;
    struct token t;
    long a, b, r;

    stack_init(&s);
    lexer_init(text);
    for (t = lexer_next(); t.kind != TOK_END; t = lexer_next()) {
        if (t.kind == TOK_NUMBER) {
            if (!stack_push(&s, t.value))
                return fail("stack overflow");
        } else if (t.kind == TOK_OP) {
            /* b is popped first because it was pushed last, so "8 2 -" computes 8-2. */
            if (!stack_pop(&s, &b) || !stack_pop(&s, &a))
                return fail("missing operand");
            if (!apply_op(t.op, a, b, &r))
                return 0;
            /* This push cannot fail, since two items were just popped. */
            stack_push(&s, r);
        } else {
            return fail("unexpected character");
        }
    }
    if (s.depth != 1)
        return fail(s.depth == 0 ? "empty expression" : "too many operands");
    return stack_pop(&s, result);
}

/* Infix: precedence climbing over the same tokens. */
static struct token current;

/* Returning 0 for a non-operator also ends the climbing loop, because min_prec is always at least
   1. */
static int precedence(char op)
{
    switch (op) {
    case '+': case '-': return 1;
    case '*': case '/': case '%': return 2;
    case '^': return 3;
    default: return 0;
    }
}

static int parse_expression(int min_prec, long *value);

static int parse_primary(long *value)
{
    if (current.kind == TOK_NUMBER) {
        *value = current.value;
        current = lexer_next();
        return 1;
    }
    if (current.kind == TOK_LPAREN) {
        current = lexer_next();
        if (!parse_expression(1, value))
            return 0;
        if (current.kind != TOK_RPAREN)
            return fail("missing )");
        current = lexer_next();
        return 1;
    }
    /* Unary minus recurses into parse_primary, so it binds tighter than every binary operator:
       "-2^2" gives 4. */
    if (current.kind == TOK_OP && current.op == '-') {
        current = lexer_next();
        if (!parse_primary(value))
            return 0;
        *value = -*value;
        return 1;
    }
    return fail(current.kind == TOK_END ? "unexpected end" : "unexpected token");
}

static int parse_expression(int min_prec, long *value)
{
    long rhs;

    if (!parse_primary(value))
        return 0;
    /* Example: for 2-3-4, the first '-' parses its right side with minimum 2, which stops at the
       second '-', giving (2-3)-4 = -5; '^' keeps minimum 3, so 2^3^2 is 2^9 = 512. */
    while (current.kind == TOK_OP && precedence(current.op) >= min_prec) {
        char op = current.op;
        int prec = precedence(op);
        /* ^ is right-associative, the others left. */
        int next_min = op == '^' ? prec : prec + 1;

        current = lexer_next();
        if (!parse_expression(next_min, &rhs) || !apply_op(op, *value, rhs, value))
            return 0;
    }
    return 1;
}

/* current is primed with the first token before parsing; anything left after the expression, such
   as "1 2", is an error. */
int eval_infix(const char *text, long *result)
{
    lexer_init(text);
    current = lexer_next();
    if (!parse_expression(1, result))
        return 0;
    if (current.kind != TOK_END)
        return fail("trailing input");
    return 1;
}
