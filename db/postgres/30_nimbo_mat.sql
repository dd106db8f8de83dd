-- Schema NIMBO_MAT: states, materials with their families and groups, suppliers and the
-- web-integration registry with its log.

CREATE TABLE nimbo_mat.estado (
    uf           VARCHAR(2) NOT NULL,
    nome         VARCHAR(60),
    codigo_ibge  NUMERIC,
    CONSTRAINT pk_estado PRIMARY KEY (uf)
);

CREATE TABLE nimbo_mat.familia (
    codigo_familia  NUMERIC NOT NULL,
    nome            VARCHAR(100),
    ativo           NUMERIC NOT NULL DEFAULT 1,
    CONSTRAINT pk_familia PRIMARY KEY (codigo_familia)
);

-- A group code is unique within its family only.
CREATE TABLE nimbo_mat.grupo (
    codigo_familia  NUMERIC NOT NULL,
    codigo_grupo    NUMERIC NOT NULL,
    nome            VARCHAR(100),
    ativo           NUMERIC NOT NULL DEFAULT 1,
    CONSTRAINT pk_grupo PRIMARY KEY (codigo_familia, codigo_grupo),
    CONSTRAINT fk_grupo_familia FOREIGN KEY (codigo_familia)
        REFERENCES nimbo_mat.familia (codigo_familia)
);

CREATE TABLE nimbo_mat.material (
    codigo_material  NUMERIC NOT NULL,
    descricao        VARCHAR(200),
    codigo_familia   NUMERIC,
    codigo_grupo     NUMERIC,
    CONSTRAINT pk_material PRIMARY KEY (codigo_material),
    CONSTRAINT fk_material_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES nimbo_mat.grupo (codigo_familia, codigo_grupo)
);

CREATE TABLE nimbo_mat.fornecedor (
    codigo_fornecedor  NUMERIC NOT NULL,
    razao_social       VARCHAR(100),
    id_entidade        NUMERIC,
    CONSTRAINT pk_fornecedor PRIMARY KEY (codigo_fornecedor)
);
CREATE INDEX ix_fornecedor_entidade ON nimbo_mat.fornecedor (id_entidade);

-- Web services the ERP talks to, their operations and the log of every call.
CREATE TABLE nimbo_mat.integracao_api (
    id_integracao_api  NUMERIC NOT NULL,
    nome               VARCHAR(100),
    url                VARCHAR(500),
    dominio            VARCHAR(200),
    usuario            VARCHAR(200),
    senha              VARCHAR(200),
    token              VARCHAR(4000),
    CONSTRAINT pk_integracao_api PRIMARY KEY (id_integracao_api)
);

CREATE TABLE nimbo_mat.integracao_recurso (
    id_integracao_recurso  NUMERIC NOT NULL,
    id_integracao_api      NUMERIC NOT NULL,
    nome_recurso           VARCHAR(100) NOT NULL,
    stored_procedure       VARCHAR(500),
    ponteiro_integracao    VARCHAR(19),
    frequencia             NUMERIC,
    CONSTRAINT pk_integracao_recurso PRIMARY KEY (id_integracao_recurso),
    CONSTRAINT fk_integracao_recurso_api FOREIGN KEY (id_integracao_api)
        REFERENCES nimbo_mat.integracao_api (id_integracao_api)
);
CREATE INDEX ix_integracao_recurso_api ON nimbo_mat.integracao_recurso (id_integracao_api);

CREATE TABLE nimbo_mat.integracao_log (
    id_integracao_log      NUMERIC NOT NULL,
    id_integracao_recurso  NUMERIC NOT NULL,
    timestamp_log          VARCHAR(30),
    identificador          VARCHAR(500),
    chave                  VARCHAR(100),
    situacao               VARCHAR(100),
    json_envio             TEXT,
    json_retorno           TEXT,
    mensagem_retorno       TEXT,
    resolve_integracao     NUMERIC,
    CONSTRAINT pk_integracao_log PRIMARY KEY (id_integracao_log),
    CONSTRAINT fk_integracao_log_recurso FOREIGN KEY (id_integracao_recurso)
        REFERENCES nimbo_mat.integracao_recurso (id_integracao_recurso)
);
CREATE INDEX ix_integracao_log_recurso ON nimbo_mat.integracao_log (id_integracao_recurso);

CREATE SEQUENCE nimbo_mat.sq_integracao_log;
