/* The library's whole face to its host. The host calls DBSync once with its open database
 * connection, Ex_F_IntegracaoPedidosRoteirizacao any number of times, and LibExit before
 * it unloads the library; everything runs on the host's user-interface thread. No C++
 * exception ever leaves these functions: a failure is shown to the user instead. */
#ifndef NIMBO_HOST_ENTRY_POINTS_H
#define NIMBO_HOST_ENTRY_POINTS_H

#include "data/db_handle.h"

#if defined(__GNUC__)
#define NIMBO_EXPORT __attribute__((visibility("default")))
#else
#define NIMBO_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Takes over the host's connection and applies the session parameters the host left in
 * NIMBO.NIMBO_SESSION. The first and third arguments are ignored. */
NIMBO_EXPORT void DBSync(void* ignored, NimboDbHandle* handle, void* ignored2);

/* Opens the routing integration window; `modal` non-zero waits until the user closes it.
 * The first argument is ignored. */
NIMBO_EXPORT void Ex_F_IntegracaoPedidosRoteirizacao(void* ignored, unsigned char modal);

/* Releases what the library created; the host's connection stays open. */
NIMBO_EXPORT void LibExit(void);

/* The same three, as the host looks them up. */
typedef void (*NimboDBSyncFn)(void*, NimboDbHandle*, void*);
typedef void (*NimboExFIntegracaoFn)(void*, unsigned char);
typedef void (*NimboLibExitFn)(void);

#ifdef __cplusplus
}
#endif

#endif
