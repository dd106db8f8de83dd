-- Schema NIMBO_VEN: sales parameters, products, orders with their items, load manifests,
-- entities, carriers, and the integration and return records of the route planners.

-- Entities (the legal or natural persons behind customers, suppliers and carriers) and
-- their telephones.
CREATE TABLE nimbo_ven.entidade (
    id_entidade  NUMERIC NOT NULL,
    nome         VARCHAR(100),
    cpf_cnpj     VARCHAR(20),
    CONSTRAINT pk_entidade PRIMARY KEY (id_entidade)
);
CREATE INDEX ix_entidade_cpf_cnpj ON nimbo_ven.entidade (cpf_cnpj);

-- TIPO_TELEFONE: "C" commercial, "R" residential, "M" mobile, "F" fax. The main telephone
-- of an entity is the one with PRINCIPAL = 1.
CREATE TABLE nimbo_ven.entidade_telefone (
    id_entidade_telefone  NUMERIC NOT NULL,
    id_entidade           NUMERIC NOT NULL,
    tipo_telefone         VARCHAR(1),
    ddd                   VARCHAR(4),
    numero                VARCHAR(20) NOT NULL,
    principal             NUMERIC NOT NULL DEFAULT 0,
    CONSTRAINT pk_entidade_telefone PRIMARY KEY (id_entidade_telefone),
    CONSTRAINT fk_entidade_telefone_entidade FOREIGN KEY (id_entidade)
        REFERENCES nimbo_ven.entidade (id_entidade)
);
CREATE INDEX ix_entidade_telefone_entidade ON nimbo_ven.entidade_telefone (id_entidade);

CREATE TABLE nimbo_ven.transportadora (
    sequencial_transportadora  NUMERIC NOT NULL,
    nome                       VARCHAR(100),
    id_entidade                NUMERIC,
    CONSTRAINT pk_transportadora PRIMARY KEY (sequencial_transportadora),
    CONSTRAINT fk_transportadora_entidade FOREIGN KEY (id_entidade)
        REFERENCES nimbo_ven.entidade (id_entidade)
);
CREATE INDEX ix_transportadora_entidade ON nimbo_ven.transportadora (id_entidade);

-- Sales parameters, one row per company, with the routing and monitoring settings.
CREATE TABLE nimbo_ven.parametros (
    codigo_empresa                NUMERIC NOT NULL,
    layout_exportacao_dados       NUMERIC,
    caminho_gravacao_arquivo_exp  VARCHAR(500),
    roteirizar_pedidos            VARCHAR(1),
    roteirizar_pedidos_filtro     VARCHAR(1),
    id_tipo_despesa_pedagio       NUMERIC,
    id_categoria_viagem           NUMERIC,
    utiliza_monitoramento_viagem  NUMERIC,
    layout_integracao             VARCHAR(1),
    usuario_ws_visilog            VARCHAR(100),
    senha_ws_visilog              VARCHAR(100),
    frete_padrao                  VARCHAR(10),
    id_api_carga_pathfind         NUMERIC,
    id_api_carga_trafegus         NUMERIC,
    codigo_pgr_padrao             VARCHAR(20),
    id_api_ravex                  NUMERIC,
    id_empresa_ravex              VARCHAR(100),
    id_embarcador_ravex           VARCHAR(100),
    CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa)
);

CREATE TABLE nimbo_ven.categoria_pedido (
    sequencial_categoria_pedido  NUMERIC NOT NULL,
    descricao                    VARCHAR(100),
    consulta_sit_cliente_sefaz   NUMERIC,
    CONSTRAINT pk_categoria_pedido PRIMARY KEY (sequencial_categoria_pedido)
);

-- Products sold. SITUACAO 0 is an active product. Order items name their product by its
-- code (CODIGO_PRODUTO, unique).
CREATE TABLE nimbo_ven.produto (
    sequencial_produto     NUMERIC NOT NULL,
    codigo_produto         VARCHAR(20) NOT NULL,
    descricao              VARCHAR(200),
    codigo_material        NUMERIC,
    sequencial_linha       NUMERIC,
    situacao               NUMERIC NOT NULL DEFAULT 0,
    tipo_classificacao     VARCHAR(10),
    quantidade_caixa       NUMERIC,
    peso_bruto             NUMERIC,
    peso_liquido           NUMERIC,
    volume                 NUMERIC,
    codigo_unidade_medida  VARCHAR(10),
    codigo_unidade_peso    VARCHAR(10),
    unidade_medida_indea   VARCHAR(10),
    preco_venda            NUMERIC,
    id_integracao_ravex    VARCHAR(100),
    CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto)
);
CREATE UNIQUE INDEX ux_produto_codigo ON nimbo_ven.produto (codigo_produto);
CREATE INDEX ix_produto_material ON nimbo_ven.produto (codigo_material);

-- Sales orders. SEQUENCIAL_ROMANEIO may name a manifest that no longer exists: the checks
-- of the route importers look the manifest up, so it is not a foreign key.
CREATE TABLE nimbo_ven.pedido (
    sequencial_pedido            NUMERIC NOT NULL,
    codigo_empresa               NUMERIC NOT NULL,
    numero_pedido                NUMERIC,
    codigo_cliente               NUMERIC NOT NULL,
    codigo_cliente_remessa       NUMERIC,
    sequencial_local_entrega     NUMERIC,
    codigo_representante         NUMERIC,
    sequencial_categoria_pedido  NUMERIC,
    situacao                     VARCHAR(1),
    situacao_sintegra            VARCHAR(1),
    fechado                      NUMERIC NOT NULL DEFAULT 0,
    data_emissao                 TIMESTAMP(0),
    data_entrega                 TIMESTAMP(0),
    data_faturamento             TIMESTAMP(0),
    hora_inicial                 NUMERIC,
    hora_final                   NUMERIC,
    observacao                   VARCHAR(4000),
    valor                        NUMERIC,
    sequencial_romaneio          NUMERIC,
    ordem_carregamento           NUMERIC,
    usuario_inclusao_romaneio    VARCHAR(100),
    data_inclusao_romaneio       TIMESTAMP(0),
    rota_monitoramento_id        VARCHAR(50),
    rota_monitoramento_codigo    VARCHAR(20),
    rota_monitoramento_poi       VARCHAR(20),
    id_integracao_ravex          VARCHAR(100),
    CONSTRAINT pk_pedido PRIMARY KEY (sequencial_pedido),
    CONSTRAINT fk_pedido_categoria FOREIGN KEY (sequencial_categoria_pedido)
        REFERENCES nimbo_ven.categoria_pedido (sequencial_categoria_pedido)
);
CREATE INDEX ix_pedido_empresa_emissao ON nimbo_ven.pedido (codigo_empresa, data_emissao);
CREATE INDEX ix_pedido_empresa_entrega ON nimbo_ven.pedido (codigo_empresa, data_entrega);
CREATE INDEX ix_pedido_empresa_faturamento ON nimbo_ven.pedido (codigo_empresa, data_faturamento);
CREATE INDEX ix_pedido_cliente ON nimbo_ven.pedido (codigo_cliente);
CREATE INDEX ix_pedido_romaneio ON nimbo_ven.pedido (sequencial_romaneio);

CREATE TABLE nimbo_ven.item_pedido (
    sequencial_item_pedido  NUMERIC NOT NULL,
    sequencial_pedido       NUMERIC NOT NULL,
    codigo_produto          VARCHAR(20),
    quantidade              NUMERIC,
    quantidade_expedido     NUMERIC,
    quantidade_peso         NUMERIC,
    valor_unitario          NUMERIC,
    expedido                NUMERIC NOT NULL DEFAULT 0,
    modo_embarque           VARCHAR(1),
    tipo_unidade_medida     VARCHAR(1),
    peso_medio_estoque      NUMERIC,
    rotulo                  VARCHAR(50),
    id_integracao_ravex     VARCHAR(100),
    CONSTRAINT pk_item_pedido PRIMARY KEY (sequencial_item_pedido),
    CONSTRAINT fk_item_pedido_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES nimbo_ven.pedido (sequencial_pedido)
);
CREATE INDEX ix_item_pedido_pedido ON nimbo_ven.item_pedido (sequencial_pedido);
CREATE INDEX ix_item_pedido_produto ON nimbo_ven.item_pedido (codigo_produto);

-- Integration status of orders and customers sent to the route planner.
CREATE TABLE nimbo_ven.pedido_integracao (
    id_pedido_integracao  NUMERIC NOT NULL,
    sequencial_pedido     NUMERIC NOT NULL,
    situacao_pedido       VARCHAR(1),
    situacao_integracao   VARCHAR(1),
    nome_arquivo          VARCHAR(500),
    CONSTRAINT pk_pedido_integracao PRIMARY KEY (id_pedido_integracao),
    CONSTRAINT fk_pedido_integracao_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES nimbo_ven.pedido (sequencial_pedido)
);
CREATE UNIQUE INDEX ux_pedido_integracao_pedido ON nimbo_ven.pedido_integracao (sequencial_pedido);

CREATE TABLE nimbo_ven.cliente_integracao (
    id_cliente_integracao  NUMERIC NOT NULL,
    codigo_cliente         NUMERIC NOT NULL,
    situacao_integracao    VARCHAR(1),
    nome_arquivo           VARCHAR(500),
    CONSTRAINT pk_cliente_integracao PRIMARY KEY (id_cliente_integracao)
);
CREATE UNIQUE INDEX ux_cliente_integracao_cliente ON nimbo_ven.cliente_integracao (codigo_cliente);

-- One row per import of a route planner's answer.
CREATE TABLE nimbo_ven.retorno_roteirizador (
    id_retorno_roteirizador  NUMERIC NOT NULL,
    codigo_empresa           NUMERIC NOT NULL,
    data_importacao          TIMESTAMP(0),
    nome_arquivo             VARCHAR(260),
    arquivo                  BYTEA,
    situacao                 VARCHAR(1),
    inconsistencias          VARCHAR(4000),
    CONSTRAINT pk_retorno_roteirizador PRIMARY KEY (id_retorno_roteirizador)
);
CREATE INDEX ix_retorno_roteirizador_empresa
    ON nimbo_ven.retorno_roteirizador (codigo_empresa, data_importacao);

-- Load manifests. EXPEDIDO = 1 (or EM_EXPEDICAO = 1) once the load is dispatched,
-- IMPRESSO_FATURAMENTO = 1 once it went to invoicing; an imported route with such a manifest
-- can no longer be undone. CODIGO_VEICULO may be 0 (no vehicle found), so it is no key.
CREATE TABLE nimbo_ven.romaneio (
    sequencial_romaneio         NUMERIC NOT NULL,
    codigo_empresa              NUMERIC NOT NULL,
    exportacao                  NUMERIC DEFAULT 0,
    expedido                    NUMERIC DEFAULT 0,
    valor_frete                 NUMERIC DEFAULT 0,
    possui_romaneio_transbordo  NUMERIC DEFAULT 0,
    km_inicial                  NUMERIC DEFAULT 0,
    km_final                    NUMERIC,
    vale                        NUMERIC DEFAULT 0,
    sobra                       NUMERIC DEFAULT 0,
    em_expedicao                NUMERIC DEFAULT 0,
    impresso_faturamento        NUMERIC DEFAULT 0,
    impresso_estoque            NUMERIC DEFAULT 0,
    nao_possui_bo               NUMERIC DEFAULT 0,
    nao_possui_cheque           NUMERIC DEFAULT 0,
    pagar_descarga              NUMERIC DEFAULT 0,
    pagar_entrega               NUMERIC DEFAULT 0,
    despesa_adicional_frete     NUMERIC DEFAULT 0,
    expedicao_palm              NUMERIC DEFAULT 0,
    liberado                    NUMERIC,
    local_expedicao             VARCHAR(1),
    tipo_transporte             VARCHAR(2),
    frete                       VARCHAR(1),
    codigo_modalidade_frete     VARCHAR(10),
    data                        TIMESTAMP(0),
    data_saida                  TIMESTAMP(0),
    hora_saida                  VARCHAR(8),
    usuario_visto               VARCHAR(100),
    codigo_veiculo              NUMERIC,
    placa_veiculo               VARCHAR(10),
    sequencial_transportadora   NUMERIC,
    valor_pedagio               NUMERIC,
    polyline_roteirizador       TEXT,
    id_integracao_ravex         VARCHAR(100),
    id_retorno_roteirizador     NUMERIC,
    CONSTRAINT pk_romaneio PRIMARY KEY (sequencial_romaneio),
    CONSTRAINT fk_romaneio_retorno FOREIGN KEY (id_retorno_roteirizador)
        REFERENCES nimbo_ven.retorno_roteirizador (id_retorno_roteirizador)
);
CREATE INDEX ix_romaneio_empresa_data ON nimbo_ven.romaneio (codigo_empresa, data);
CREATE INDEX ix_romaneio_retorno ON nimbo_ven.romaneio (id_retorno_roteirizador);

-- Orders attached by an import, with their loading position.
CREATE TABLE nimbo_ven.retorno_roteirizador_pedido (
    id_retorno_roteirizador_pedido  NUMERIC NOT NULL,
    id_retorno_roteirizador         NUMERIC NOT NULL,
    codigo_empresa                  NUMERIC,
    placa                           VARCHAR(20),
    ordem_carregamento              NUMERIC,
    sequencial_pedido               NUMERIC NOT NULL,
    codigo_rota_visilog             NUMERIC,
    CONSTRAINT pk_retorno_roteirizador_pedido PRIMARY KEY (id_retorno_roteirizador_pedido),
    CONSTRAINT fk_retorno_pedido_retorno FOREIGN KEY (id_retorno_roteirizador)
        REFERENCES nimbo_ven.retorno_roteirizador (id_retorno_roteirizador),
    CONSTRAINT fk_retorno_pedido_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES nimbo_ven.pedido (sequencial_pedido)
);
CREATE INDEX ix_retorno_pedido_retorno
    ON nimbo_ven.retorno_roteirizador_pedido (id_retorno_roteirizador);
CREATE INDEX ix_retorno_pedido_pedido ON nimbo_ven.retorno_roteirizador_pedido (sequencial_pedido);

-- Problems found by an import. The manifest named may have been rolled back or removed,
-- so it is not a foreign key. ID_RETORNO_ROTEIRIZADOR, when set, ties the row to its
-- return record.
CREATE TABLE nimbo_ven.retorno_roteirizador_inconsis (
    id_inconsistencia         NUMERIC NOT NULL,
    sequencial_romaneio       NUMERIC,
    sequencial_pedido         NUMERIC,
    descricao_inconsistencia  VARCHAR(4000),
    codigo_empresa            NUMERIC,
    data_importacao           TIMESTAMP(0),
    placa                     VARCHAR(20),
    id_retorno_roteirizador   NUMERIC,
    CONSTRAINT pk_retorno_roteirizador_inconsis PRIMARY KEY (id_inconsistencia)
);
CREATE INDEX ix_retorno_inconsis_pedido ON nimbo_ven.retorno_roteirizador_inconsis (sequencial_pedido);
CREATE INDEX ix_retorno_inconsis_romaneio
    ON nimbo_ven.retorno_roteirizador_inconsis (sequencial_romaneio);

CREATE SEQUENCE nimbo_ven.sq_pedido_integracao;
CREATE SEQUENCE nimbo_ven.sq_cliente_integracao;
CREATE SEQUENCE nimbo_ven.sq_romaneio;
CREATE SEQUENCE nimbo_ven.sq_retorno_roteirizador;
CREATE SEQUENCE nimbo_ven.sq_retorno_roteirizador_pedido;
CREATE SEQUENCE nimbo_ven.sq_retorno_roteirizador_incon;
