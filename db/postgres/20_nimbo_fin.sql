-- Schema NIMBO_FIN: customers, their delivery places and history, representatives,
-- sales regions and cities.

CREATE TABLE nimbo_fin.tipo_cadastro (
    id_tipo_cadastro  NUMERIC NOT NULL,
    codigo            VARCHAR(20),
    descricao         VARCHAR(100),
    CONSTRAINT pk_tipo_cadastro PRIMARY KEY (id_tipo_cadastro)
);

CREATE TABLE nimbo_fin.tipo_cliente (
    sequencial_tipo_cliente  NUMERIC NOT NULL,
    descricao                VARCHAR(100),
    id_integracao_ravex      VARCHAR(100),
    CONSTRAINT pk_tipo_cliente PRIMARY KEY (sequencial_tipo_cliente)
);

CREATE TABLE nimbo_fin.regiao_venda (
    sequencial_regiao_venda  NUMERIC NOT NULL,
    nome                     VARCHAR(100),
    CONSTRAINT pk_regiao_venda PRIMARY KEY (sequencial_regiao_venda)
);

CREATE TABLE nimbo_fin.representante (
    codigo_representante  NUMERIC NOT NULL,
    razao_social          VARCHAR(100),
    nome_fantazia         VARCHAR(100),
    CONSTRAINT pk_representante PRIMARY KEY (codigo_representante)
);

CREATE TABLE nimbo_fin.cidade (
    sequencial_cidade      NUMERIC NOT NULL,
    descricao              VARCHAR(100),
    codigo_municipio_ibge  NUMERIC,
    uf                     VARCHAR(2),
    CONSTRAINT pk_cidade PRIMARY KEY (sequencial_cidade)
);
CREATE INDEX ix_cidade_ibge ON nimbo_fin.cidade (codigo_municipio_ibge, uf);

CREATE TABLE nimbo_fin.cliente (
    codigo_cliente           NUMERIC NOT NULL,
    razao_social             VARCHAR(100) NOT NULL,
    nome_fantazia            VARCHAR(100),
    tipo_pessoa              VARCHAR(1),
    cgc                      VARCHAR(20),
    inscricao_estadual       VARCHAR(20),
    endereco                 VARCHAR(100),
    numero                   VARCHAR(20),
    complemento              VARCHAR(100),
    bairro                   VARCHAR(60),
    cidade                   VARCHAR(60),
    uf                       VARCHAR(2),
    cep                      VARCHAR(10),
    latitude                 VARCHAR(20),
    longitude                VARCHAR(20),
    e_mail                   VARCHAR(200),
    contato                  VARCHAR(100),
    situacao                 VARCHAR(1),
    id_tipo_cadastro         NUMERIC,
    sequencial_tipo_cliente  NUMERIC,
    sequencial_regiao_venda  NUMERIC,
    id_entidade              NUMERIC,
    id_integracao_ravex      VARCHAR(100),
    CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente),
    CONSTRAINT fk_cliente_tipo_cadastro FOREIGN KEY (id_tipo_cadastro)
        REFERENCES nimbo_fin.tipo_cadastro (id_tipo_cadastro),
    CONSTRAINT fk_cliente_tipo_cliente FOREIGN KEY (sequencial_tipo_cliente)
        REFERENCES nimbo_fin.tipo_cliente (sequencial_tipo_cliente),
    CONSTRAINT fk_cliente_regiao_venda FOREIGN KEY (sequencial_regiao_venda)
        REFERENCES nimbo_fin.regiao_venda (sequencial_regiao_venda)
);
CREATE INDEX ix_cliente_cgc ON nimbo_fin.cliente (cgc);

CREATE TABLE nimbo_fin.local_entrega (
    sequencial_local_entrega  NUMERIC NOT NULL,
    codigo_cliente            NUMERIC NOT NULL,
    descricao                 VARCHAR(100),
    endereco                  VARCHAR(100),
    numero                    VARCHAR(20),
    complemento               VARCHAR(100),
    bairro                    VARCHAR(60),
    cidade                    VARCHAR(60),
    uf                        VARCHAR(2),
    cep                       VARCHAR(10),
    latitude                  VARCHAR(20),
    longitude                 VARCHAR(20),
    CONSTRAINT pk_local_entrega PRIMARY KEY (sequencial_local_entrega),
    CONSTRAINT fk_local_entrega_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES nimbo_fin.cliente (codigo_cliente)
);
CREATE INDEX ix_local_entrega_cliente ON nimbo_fin.local_entrega (codigo_cliente);

CREATE TABLE nimbo_fin.ocorrencia_cliente (
    sequencial_ocorrencia_cliente  NUMERIC NOT NULL,
    codigo_cliente                 NUMERIC NOT NULL,
    data                           TIMESTAMP(0),
    data_criacao                   TIMESTAMP(0),
    tipo_consulta                  VARCHAR(1),
    tipo_ocorrencia                NUMERIC,
    historico                      VARCHAR(4000),
    usuario                        VARCHAR(100),
    nome_arquivo                   VARCHAR(260),
    arquivo                        TEXT,
    CONSTRAINT pk_ocorrencia_cliente PRIMARY KEY (sequencial_ocorrencia_cliente),
    CONSTRAINT fk_ocorrencia_cliente_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES nimbo_fin.cliente (codigo_cliente)
);
CREATE INDEX ix_ocorrencia_cliente_cliente ON nimbo_fin.ocorrencia_cliente (codigo_cliente);

CREATE TABLE nimbo_fin.historico_bloqueio_cliente (
    id_historico_bloqueio  NUMERIC NOT NULL,
    codigo_cliente         NUMERIC NOT NULL,
    data                   TIMESTAMP(0),
    motivo                 VARCHAR(200),
    tipo                   VARCHAR(1),
    usuario                VARCHAR(100),
    tipo_motivo            NUMERIC,
    CONSTRAINT pk_historico_bloqueio_cliente PRIMARY KEY (id_historico_bloqueio),
    CONSTRAINT fk_historico_bloqueio_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES nimbo_fin.cliente (codigo_cliente)
);
CREATE INDEX ix_historico_bloqueio_cliente ON nimbo_fin.historico_bloqueio_cliente (codigo_cliente);

CREATE SEQUENCE nimbo_fin.sq_cidade;
CREATE SEQUENCE nimbo_fin.sq_ocorrencia_cliente;
CREATE SEQUENCE nimbo_fin.sq_historico_bloqueio_cliente;
