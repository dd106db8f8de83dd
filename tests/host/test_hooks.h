/* What the test build of the routing library shows its test host beside the three entry
 * points: a stand-in for the person in front of modal windows, and a look at the
 * library's state. The shipped library has none of this. */
#ifndef NIMBO_TEST_HOOKS_H
#define NIMBO_TEST_HOOKS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Called for every modal window instead of running it: the window's class name and its
 * message text (a message box's text, the error window's text, empty otherwise). The
 * result is the window's modal result. NULL runs windows normally again. */
typedef int (*NimboTestModalFn)(void* context, const char* className, const char* text);
typedef void (*NimboTestRecordModalsFn)(NimboTestModalFn fn, void* context);

/* Active language of the data module; 0 when the module does not exist. */
typedef int (*NimboTestLanguageFn)(void);
/* Parameter list of Database1 as "NAME=value" lines; valid until the next call. */
typedef const char* (*NimboTestParametersFn)(void);
/* Database1: -1 no data module, 0 closed, 1 attached to the host, 2 own connection. */
typedef int (*NimboTestDatabaseStateFn)(void);
/* Company context the library sees through Database1 (-1 on failure). */
typedef double (*NimboTestCompanyFn)(void);
/* 1 when F_Erro exists. */
typedef int (*NimboTestErrorWindowFn)(void);
/* Routing windows that exist, and how many of them are visible. */
typedef int (*NimboTestRoutingWindowsFn)(int visibleOnly);
/* 1 when F_IntegracaoPedidosRoteirizacao names a window. */
typedef int (*NimboTestRoutingVariableFn)(void);
/* The process-wide short date format the library uses; a non-NULL argument replaces it
 * first. */
typedef const char* (*NimboTestShortDateFormatFn)(const char* replacement);

#ifdef __cplusplus
}
#endif

#endif
