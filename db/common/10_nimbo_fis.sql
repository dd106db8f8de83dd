-- Schema NIMBO_FIS: companies. The accounting inconsistency records differ by backend
-- (11_nimbo_fis_contabil.sql of each).

CREATE TABLE NIMBO_FIS.EMPRESA (
    CODIGO_EMPRESA  NUMERIC NOT NULL,
    RAZAO_SOCIAL    VARCHAR(100) NOT NULL,
    NOME_FANTAZIA   VARCHAR(100),
    CGC             VARCHAR(20),
    UF              VARCHAR(2),
    CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
);
