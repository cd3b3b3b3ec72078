/* The calls a program may make into libspanrun itself, beside the probes
 * that instcc writes. Both are safe to call from any thread and any number
 * of times.
 *
 * RTIL_Init   starts collecting when the program was linked with
 *             -rtil-wait (RTIL_boot 0); otherwise collecting has already
 *             started and the call does nothing.
 * RTIL_Flush  appends what was counted since the previous flush to the
 *             results file, for programs that never exit. See README.md
 *             for what a second flush writes.
 */
#ifndef SPANRUN_H
#define SPANRUN_H

#ifdef __cplusplus
extern "C" {
#endif

void RTIL_Init(void);
void RTIL_Flush(void);

#ifdef __cplusplus
}
#endif

#endif
