/* The probes that instrumented code calls for statements, functions,
 * switches, catches, decisions and conditions. Locations arrive as the
 * module's offset variable plus the local number; a location outside the
 * table is ignored. */
#include "spanrun_internal.h"

int RTIL_Decision(int location, int value) {
  spanrun_count((unsigned)location, SPANRUN_KIND_DECISION, value);
  return value;
}

int RTIL_Condition(int location, int value) {
  spanrun_count((unsigned)location, SPANRUN_KIND_CONDITION, value);
  return value;
}

void RTIL_Statement(int location) { spanrun_count((unsigned)location, SPANRUN_KIND_STATEMENT, 1); }

void RTIL_FuncEntry(int location) { spanrun_count((unsigned)location, SPANRUN_KIND_ENTRY, 1); }

void RTIL_ExceptionCatch(int location) {
  spanrun_count((unsigned)location, SPANRUN_KIND_STATEMENT, 1);
}

/* The switch sets its flag to 1 where it starts; the first case reached
 * clears it. So a case counts when the switch jumps to it, and not when
 * control falls through into it from the case above. */
void RTIL_Case(int location, int *flag) {
  if (flag != NULL && *flag == 0) return;
  if (flag != NULL) *flag = 0;
  spanrun_count((unsigned)location, SPANRUN_KIND_STATEMENT, 1);
}

/* Function exits, switch starts and switch ends have no place in the
 * results: the report builds no node for them and rejects data keys that
 * name them. */
void RTIL_FuncExit(int location) { (void)location; }

void RTIL_SwitchStart(int location) { (void)location; }

void RTIL_SwitchEnd(int location, int *flag) {
  (void)location;
  (void)flag;
}

/* Declared by instcc's header; no coverage level writes it. */
void RTIL_Block(int location) { (void)location; }
