-- Schema NIMBO: objects shared by the whole ERP.

-- Host session parameters, written by the host before it hands its connection over.
CREATE TABLE NIMBO.NIMBO_SESSION (
    NAME     VARCHAR(100) NOT NULL,
    C_VALUE  VARCHAR(4000),
    N_VALUE  NUMERIC
);

-- One-row configuration table; one column per setting.
CREATE TABLE NIMBO.CONFIG_NIMBO (
    CODIGO_PAIS_EMPRESA NUMERIC
);

-- Companies a database user may see. A user without any row here is not restricted.
CREATE TABLE NIMBO.PERMISSAO_EMPRESA_USUARIO (
    USUARIO         VARCHAR(100) NOT NULL,
    CODIGO_EMPRESA  NUMERIC NOT NULL,
    CONSTRAINT PK_PERMISSAO_EMPRESA_USUARIO PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- Translation of raw database errors into messages for the user: the first pattern (in
-- ORDEM) that the upper-cased raw text matches with LIKE gives the message. Both backends
-- fill the same rows (05_nimbo_traducao_erro.sql), so both say the same.
CREATE TABLE NIMBO.TRADUCAO_ERRO (
    ORDEM     NUMERIC NOT NULL,
    PADRAO    VARCHAR(200) NOT NULL,
    MENSAGEM  VARCHAR(500) NOT NULL,
    CONSTRAINT PK_TRADUCAO_ERRO PRIMARY KEY (ORDEM)
);
