/* A small calculator: reverse-Polish and infix expressions over integers. */
#ifndef CALC_H
#define CALC_H

enum token_kind { TOK_NUMBER, TOK_OP, TOK_LPAREN, TOK_RPAREN, TOK_END, TOK_ERROR };

/* value is set only for TOK_NUMBER; op holds the operator for TOK_OP and the offending character
   for TOK_ERROR. */
struct token {
    enum token_kind kind;
    long value;
    char op;
};

/* lexer.c */
void lexer_init(const char *text);
struct token lexer_next(void);

/* stack.c */
#define STACK_MAX 64
/* depth counts the items in use, from 0 to STACK_MAX, and items[depth - 1] is the top. */
struct stack {
    long items[STACK_MAX];
    int depth;
};
void stack_init(struct stack *s);
int stack_push(struct stack *s, long v);
int stack_pop(struct stack *s, long *v);

/* eval.c */
int apply_op(char op, long a, long b, long *result);
int eval_rpn(const char *text, long *result);
int eval_infix(const char *text, long *result);
const char *calc_error(void);

#endif
