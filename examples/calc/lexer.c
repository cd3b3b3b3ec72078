/*
 * Splits text into tokens on demand, with cursor as its only state: lexer_init must run before
 * lexer_next, and each call advances the shared position.
 */
#include <ctype.h>
#include "calc.h"

static const char *cursor;

void lexer_init(const char *text)
{
    cursor = text;
}

struct token lexer_next(void)
{
    struct token t = { TOK_END, 0, 0 };

    while (*cursor == ' ' || *cursor == '\t')
        cursor++;
    /* A newline also ends the input, so lines read by fgets need no trimming. */
    if (*cursor == '\0' || *cursor == '\n')
        return t;
    if (isdigit((unsigned char)*cursor)) {
        t.kind = TOK_NUMBER;
        do {
            /* Digits are accumulated left to right: "42" gives 4, then 4*10+2 = 42; a minus sign
               is always an operator token. */
            t.value = t.value * 10 + (*cursor - '0');
            cursor++;
        } while (isdigit((unsigned char)*cursor));
        return t;
    }
    switch (*cursor) {
    case '+': case '-': case '*': case '/': case '%': case '^':
        t.kind = TOK_OP;
        t.op = *cursor;
        break;
    case '(':
        t.kind = TOK_LPAREN;
        break;
    case ')':
        t.kind = TOK_RPAREN;
        break;
    default:
        t.kind = TOK_ERROR;
        t.op = *cursor;
        break;
    }
    cursor++;
    return t;
}
