-- Schema NIMBO: objects shared by the whole ERP.
-- Embedded database: each ERP schema is one attached file; tables are created with the
-- schema prefix. Dates are stored as 'yyyy-mm-dd hh:nn:ss' text in DATE/TIMESTAMP columns.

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

-- Scratch lists, private to the database session: the rows of every session live in
-- CLAUSULA_IN_SESSAO; the view shows and changes only the current session's rows.
CREATE TABLE NIMBO.CLAUSULA_IN_SESSAO (
    SESSAO    INTEGER NOT NULL,
    CHAVE     NUMERIC NOT NULL,
    NUMERO    NUMERIC,
    DATA      DATE,
    CARACTER  VARCHAR(4000)
);
CREATE INDEX NIMBO.IX_CLAUSULA_IN_SESSAO ON CLAUSULA_IN_SESSAO (SESSAO, CHAVE, NUMERO);
CREATE VIEW NIMBO.CLAUSULA_IN AS
    SELECT CHAVE, NUMERO, DATA, CARACTER FROM CLAUSULA_IN_SESSAO WHERE SESSAO = sessao_atual();
CREATE TRIGGER NIMBO.TG_CLAUSULA_IN_INSERT INSTEAD OF INSERT ON CLAUSULA_IN
BEGIN
    INSERT INTO CLAUSULA_IN_SESSAO (SESSAO, CHAVE, NUMERO, DATA, CARACTER)
    VALUES (sessao_atual(), NEW.CHAVE, NEW.NUMERO, NEW.DATA, NEW.CARACTER);
END;
CREATE TRIGGER NIMBO.TG_CLAUSULA_IN_DELETE INSTEAD OF DELETE ON CLAUSULA_IN
BEGIN
    DELETE FROM CLAUSULA_IN_SESSAO
     WHERE SESSAO = sessao_atual() AND CHAVE = OLD.CHAVE
       AND NUMERO IS OLD.NUMERO AND DATA IS OLD.DATA AND CARACTER IS OLD.CARACTER;
END;

-- Companies a database user may see. A user without any row here is not restricted.
CREATE TABLE NIMBO.PERMISSAO_EMPRESA_USUARIO (
    USUARIO         VARCHAR(100) NOT NULL,
    CODIGO_EMPRESA  NUMERIC NOT NULL,
    CONSTRAINT PK_PERMISSAO_EMPRESA_USUARIO PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- Registration-query replies of the NF-e gateway, kept for a day.
CREATE TABLE NIMBO.CACHE_CADASTRO (
    CNPJ  VARCHAR(20) NOT NULL,
    UF    VARCHAR(2) NOT NULL,
    XML   VARCHAR(4000),
    DATA  TIMESTAMP NOT NULL DEFAULT (servidor_agora()),
    CONSTRAINT PK_CACHE_CADASTRO PRIMARY KEY (CNPJ, UF)
);

-- Translation of raw database errors into messages for the user: the first pattern (in
-- ORDEM) that the upper-cased raw text matches with LIKE gives the message. The server
-- database fills the same rows, so both backends say the same.
CREATE TABLE NIMBO.TRADUCAO_ERRO (
    ORDEM     NUMERIC NOT NULL,
    PADRAO    VARCHAR(200) NOT NULL,
    MENSAGEM  VARCHAR(500) NOT NULL,
    CONSTRAINT PK_TRADUCAO_ERRO PRIMARY KEY (ORDEM)
);
