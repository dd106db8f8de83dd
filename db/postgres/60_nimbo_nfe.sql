-- Schema NIMBO_NFE: settings of the company's NF-e gateway.

CREATE TABLE nimbo_nfe.parametros (
    codigo_empresa  NUMERIC NOT NULL,
    edoc_host       VARCHAR(200),
    edoc_porta      NUMERIC,
    edoc_grupo      VARCHAR(50),
    edoc_usuario    VARCHAR(100),
    edoc_senha      VARCHAR(200),
    CONSTRAINT pk_parametros_nfe PRIMARY KEY (codigo_empresa)
);
