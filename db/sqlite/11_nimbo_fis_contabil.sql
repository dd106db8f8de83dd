-- Schema NIMBO_FIS: the accounting inconsistency records, with the embedded database's
-- own row ids and session identity.

-- Inconsistencies of a failed online accounting, as recorded for the user to read.
CREATE TABLE NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO (
    ID_INCONSISTENCIA_CONTABIL  INTEGER PRIMARY KEY,
    CODIGO_EMPRESA              NUMERIC,
    DATA                        TIMESTAMP,
    CHAVE                       VARCHAR(100),
    ESPECIE                     VARCHAR(50),
    DOCUMENTO                   VARCHAR(100),
    DESCRICAO_ERRO              VARCHAR(4000)
);

-- Where the online accounting leaves its failures while it runs, per database session
-- (the state of the accounting package): grava_inconsistencia() copies the session's rows
-- not yet copied into INCONSISTENCIA_CONTABILIZACAO, zera_inconsistencia() clears them.
CREATE TABLE NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO (
    ID_INCONSISTENCIA_SESSAO  INTEGER PRIMARY KEY,
    SESSAO                    INTEGER NOT NULL DEFAULT (sessao_atual()),
    CODIGO_EMPRESA            NUMERIC,
    DATA                      TIMESTAMP,
    CHAVE                     VARCHAR(100),
    ESPECIE                   VARCHAR(50),
    DOCUMENTO                 VARCHAR(100),
    DESCRICAO_ERRO            VARCHAR(4000),
    GRAVADA                   NUMERIC NOT NULL DEFAULT 0
);
CREATE INDEX NIMBO_FIS.IX_INCONSISTENCIA_CONTABIL_SESSAO ON INCONSISTENCIA_CONTABIL_SESSAO (SESSAO);
