/* The database handle a host gives the library: which backend, and its native connection
 * (sqlite3* or PGconn*). The handle and the connection stay the host's; the library works
 * inside that session and never closes it. Plain C so any host can fill it. */
#ifndef NIMBO_DB_HANDLE_H
#define NIMBO_DB_HANDLE_H

#include <stdint.h>

#define NIMBO_DB_HANDLE_MAGIC 0x4E494D42u /* "NIMB" */

enum { NIMBO_BACKEND_SQLITE = 1, NIMBO_BACKEND_POSTGRES = 2 };

typedef struct NimboDbHandle {
    uint32_t magic;  /* NIMBO_DB_HANDLE_MAGIC */
    int32_t backend; /* NIMBO_BACKEND_... */
    void* native;    /* sqlite3* or PGconn* */
} NimboDbHandle;

#endif
