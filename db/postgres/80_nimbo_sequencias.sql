-- The ERP's sequences.
CREATE SEQUENCE nimbo_fin.sq_cidade;
CREATE SEQUENCE nimbo_fin.sq_ocorrencia_cliente;
CREATE SEQUENCE nimbo_fin.sq_historico_bloqueio_cliente;
CREATE SEQUENCE nimbo_mat.sq_integracao_log;
CREATE SEQUENCE nimbo_fro.sq_lancamento_despesa;
CREATE SEQUENCE nimbo_fro.sq_item_lancamento_despesa;
CREATE SEQUENCE nimbo_ven.sq_pedido_integracao;
CREATE SEQUENCE nimbo_ven.sq_cliente_integracao;
CREATE SEQUENCE nimbo_ven.sq_romaneio;
CREATE SEQUENCE nimbo_ven.sq_retorno_roteirizador;
CREATE SEQUENCE nimbo_ven.sq_retorno_roteirizador_pedido;
CREATE SEQUENCE nimbo_ven.sq_retorno_roteirizador_incon;
