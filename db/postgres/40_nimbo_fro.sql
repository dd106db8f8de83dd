-- Schema NIMBO_FRO: fleet (vehicles, their types, models and owners) and trip expenses.

CREATE TABLE nimbo_fro.modelo (
    codigo_modelo  NUMERIC NOT NULL,
    descricao      VARCHAR(100),
    CONSTRAINT pk_modelo PRIMARY KEY (codigo_modelo)
);

CREATE TABLE nimbo_fro.denominacao (
    codigo_denominacao  NUMERIC NOT NULL,
    descricao           VARCHAR(100),
    CONSTRAINT pk_denominacao PRIMARY KEY (codigo_denominacao)
);

-- Vehicle owners; a carrier for the monitoring service.
CREATE TABLE nimbo_fro.proprietario (
    codigo_proprietario  NUMERIC NOT NULL,
    descricao            VARCHAR(100),
    cnpj_cpf             VARCHAR(20),
    id_integracao_ravex  VARCHAR(100),
    CONSTRAINT pk_proprietario PRIMARY KEY (codigo_proprietario)
);

CREATE TABLE nimbo_fro.tipo_frota (
    codigo_tipo_frota    NUMERIC NOT NULL,
    descricao            VARCHAR(100),
    capacidade_m3        NUMERIC,
    capacidade_kg        NUMERIC,
    id_integracao_ravex  VARCHAR(100),
    CONSTRAINT pk_tipo_frota PRIMARY KEY (codigo_tipo_frota)
);

-- Vehicles. ATIVO_INATIVO "A" is an active vehicle.
CREATE TABLE nimbo_fro.equipamento (
    codigo_equipamento   NUMERIC NOT NULL,
    numero_placa         VARCHAR(10),
    uf_placa             VARCHAR(2),
    ativo_inativo        VARCHAR(1),
    numero_patrimonio    VARCHAR(20),
    codigo_modelo        NUMERIC,
    codigo_denominacao   NUMERIC,
    codigo_proprietario  NUMERIC,
    codigo_tipo_frota    NUMERIC,
    capacidade_carga     NUMERIC,
    capacidade_m3        NUMERIC,
    capacidade_kg        NUMERIC,
    tara_kg              NUMERIC,
    tipo_rodado          VARCHAR(2),
    id_integracao_ravex  VARCHAR(100),
    CONSTRAINT pk_equipamento PRIMARY KEY (codigo_equipamento),
    CONSTRAINT fk_equipamento_modelo FOREIGN KEY (codigo_modelo)
        REFERENCES nimbo_fro.modelo (codigo_modelo),
    CONSTRAINT fk_equipamento_denominacao FOREIGN KEY (codigo_denominacao)
        REFERENCES nimbo_fro.denominacao (codigo_denominacao),
    CONSTRAINT fk_equipamento_proprietario FOREIGN KEY (codigo_proprietario)
        REFERENCES nimbo_fro.proprietario (codigo_proprietario),
    CONSTRAINT fk_equipamento_tipo_frota FOREIGN KEY (codigo_tipo_frota)
        REFERENCES nimbo_fro.tipo_frota (codigo_tipo_frota)
);
CREATE INDEX ix_equipamento_placa ON nimbo_fro.equipamento (numero_placa);

-- Vehicles with the descriptions of their model and denomination.
CREATE VIEW nimbo_fro.v_equipamento AS
    SELECT e.codigo_equipamento, e.numero_placa, e.uf_placa, e.ativo_inativo,
           e.numero_patrimonio, e.codigo_modelo, e.codigo_denominacao, e.codigo_proprietario,
           e.codigo_tipo_frota, e.capacidade_carga, e.capacidade_m3, e.capacidade_kg,
           e.tara_kg, e.tipo_rodado, e.id_integracao_ravex,
           m.descricao AS descricao_modelo, d.descricao AS descricao_denominacao
      FROM nimbo_fro.equipamento e
      LEFT JOIN nimbo_fro.modelo m ON m.codigo_modelo = e.codigo_modelo
      LEFT JOIN nimbo_fro.denominacao d ON d.codigo_denominacao = e.codigo_denominacao;

CREATE TABLE nimbo_fro.tipo_despesa (
    sequencial_tipo_despesa  NUMERIC NOT NULL,
    descricao                VARCHAR(100),
    id_grupo_despesa         NUMERIC,
    necessita_aprovacao      NUMERIC NOT NULL DEFAULT 0,
    CONSTRAINT pk_tipo_despesa PRIMARY KEY (sequencial_tipo_despesa)
);

-- Trip expenses: one header per trip (a load manifest), items per expense type.
CREATE TABLE nimbo_fro.lancamento_despesa (
    sequencial_controle  NUMERIC NOT NULL,
    codigo_equipamento   NUMERIC NOT NULL,
    codigo_proprietario  NUMERIC,
    data_viagem          TIMESTAMP(0) NOT NULL,
    data_final_viagem    TIMESTAMP(0),
    quantidade_entrega   NUMERIC,
    km_inicial           NUMERIC,
    km_final             NUMERIC,
    sequencial_romaneio  NUMERIC,
    id_categoria_viagem  NUMERIC,
    CONSTRAINT pk_lancamento_despesa PRIMARY KEY (sequencial_controle),
    CONSTRAINT fk_lancamento_despesa_equip FOREIGN KEY (codigo_equipamento)
        REFERENCES nimbo_fro.equipamento (codigo_equipamento)
);
CREATE INDEX ix_lancamento_despesa_romaneio ON nimbo_fro.lancamento_despesa (sequencial_romaneio);

CREATE TABLE nimbo_fro.item_lancamento_despesa (
    sequencial_item_lancamento  NUMERIC NOT NULL,
    sequencial_controle         NUMERIC NOT NULL,
    sequencial_tipo_despesa     NUMERIC NOT NULL,
    data_ocorrencia             TIMESTAMP(0),
    valor_despesa               NUMERIC,
    id_grupo_despesa            NUMERIC,
    origem                      VARCHAR(1),
    codigo_fornecedor           NUMERIC,
    situacao_aprovacao          VARCHAR(1),
    data_criacao                TIMESTAMP(0),
    usuario_criacao             VARCHAR(100),
    CONSTRAINT pk_item_lancamento_despesa PRIMARY KEY (sequencial_item_lancamento),
    CONSTRAINT fk_item_lancamento_despesa FOREIGN KEY (sequencial_controle)
        REFERENCES nimbo_fro.lancamento_despesa (sequencial_controle),
    CONSTRAINT fk_item_lancamento_tipo FOREIGN KEY (sequencial_tipo_despesa)
        REFERENCES nimbo_fro.tipo_despesa (sequencial_tipo_despesa)
);
CREATE UNIQUE INDEX ux_item_lancamento_despesa
    ON nimbo_fro.item_lancamento_despesa (sequencial_controle, sequencial_tipo_despesa);

CREATE SEQUENCE nimbo_fro.sq_lancamento_despesa;
CREATE SEQUENCE nimbo_fro.sq_item_lancamento_despesa;
