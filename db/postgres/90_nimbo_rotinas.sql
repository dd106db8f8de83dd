-- Functions and procedures of the ERP that the library calls without schema prefix (one
-- SQL text serves both backends; the embedded database registers the same names as
-- functions of its connection). Procedures return nothing and are called as
-- "SELECT name(...) AS OK".

-- 1 when the session's user may see the company. A user listed nowhere in
-- nimbo.permissao_empresa_usuario sees every company; a listed user only those listed.
CREATE FUNCTION public.permissao_empresa(p_codigo_empresa NUMERIC) RETURNS INTEGER
LANGUAGE sql STABLE AS $$
    SELECT CASE
             WHEN NOT EXISTS (SELECT 1 FROM nimbo.permissao_empresa_usuario u
                               WHERE upper(u.usuario) = public.usuario_banco()) THEN 1
             WHEN EXISTS (SELECT 1 FROM nimbo.permissao_empresa_usuario u
                           WHERE upper(u.usuario) = public.usuario_banco()
                             AND u.codigo_empresa = p_codigo_empresa) THEN 1
             ELSE 0
           END
$$;

-- The message for the user of a raw database error: the first pattern of
-- nimbo.traducao_erro the text matches; any other text unchanged.
CREATE FUNCTION public.mensagem_erro(p_texto TEXT) RETURNS TEXT LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT t.mensagem FROM nimbo.traducao_erro t
                      WHERE upper(p_texto) LIKE t.padrao
                      ORDER BY t.ordem LIMIT 1),
                    p_texto)
$$;

-- The entity's telephone, "(DDD) number": of the kind asked for, or when the kind is null
-- the main one (else the first registered). Null when the entity has none.
CREATE FUNCTION public.telefone_entidade(p_id_entidade NUMERIC, p_tipo TEXT) RETURNS TEXT
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN COALESCE(trim(t.ddd), '') = '' THEN t.numero
                ELSE '(' || trim(t.ddd) || ') ' || t.numero END
      FROM nimbo_ven.entidade_telefone t
     WHERE t.id_entidade = p_id_entidade
       AND (p_tipo IS NULL OR t.tipo_telefone = p_tipo)
     ORDER BY t.principal DESC, t.id_entidade_telefone
     LIMIT 1
$$;

-- Renumbers the loading positions of the manifest's orders 1..n, keeping their order: an
-- order's position is its own ORDEM_CARREGAMENTO, else the one of its latest return-order
-- row (the PathFind importer writes it only there); orders without any come last, by
-- order number.
CREATE FUNCTION public.ajusta_sequencia_pedidos(p_numero NUMERIC) RETURNS VOID
LANGUAGE sql AS $$
    UPDATE nimbo_ven.pedido p
       SET ordem_carregamento = s.nova_ordem
      FROM (SELECT x.sequencial_pedido,
                   ROW_NUMBER() OVER (ORDER BY x.posicao NULLS LAST, x.sequencial_pedido)
                       AS nova_ordem
              FROM (SELECT q.sequencial_pedido,
                           COALESCE(q.ordem_carregamento,
                                    (SELECT rp.ordem_carregamento
                                       FROM nimbo_ven.retorno_roteirizador_pedido rp
                                      WHERE rp.sequencial_pedido = q.sequencial_pedido
                                      ORDER BY rp.id_retorno_roteirizador_pedido DESC
                                      LIMIT 1)) AS posicao
                      FROM nimbo_ven.pedido q
                     WHERE q.sequencial_romaneio = p_numero) x) s
     WHERE p.sequencial_pedido = s.sequencial_pedido
$$;

-- Accounting inconsistencies of the session: record them for the user, then forget them.
CREATE FUNCTION public.grava_inconsistencia() RETURNS VOID LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO nimbo_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM nimbo_fis.inconsistencia_contabil_sessao
     WHERE sessao = public.sessao_atual() AND gravada = 0
     ORDER BY id_inconsistencia_sessao;
    UPDATE nimbo_fis.inconsistencia_contabil_sessao SET gravada = 1
     WHERE sessao = public.sessao_atual() AND gravada = 0;
END $$;

CREATE FUNCTION public.zera_inconsistencia() RETURNS VOID LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM nimbo_fis.inconsistencia_contabil_sessao WHERE sessao = public.sessao_atual();
END $$;

-- Undoes an imported route. The import's manifests are those tied to the return record
-- and those its orders are on now. The undo is refused, with the reason written into the
-- record's INCONSISTENCIAS and nothing else changed, when one of them was dispatched
-- (EXPEDIDO or EM_EXPEDICAO), went to invoicing (IMPRESSO_FATURAMENTO) or carries orders
-- of no order of this import. Otherwise the orders leave the manifests, which are removed
-- with their trip expenses and inconsistency rows, and so is the return record with its
-- orders.
CREATE FUNCTION public.desfazer_roteirizados(p_id_retorno_roteirizador NUMERIC) RETURNS VOID
LANGUAGE plpgsql AS $$
DECLARE
    v_romaneios NUMERIC[];
    v_motivo    TEXT := '';
    r           RECORD;
BEGIN
    PERFORM 1 FROM nimbo_ven.retorno_roteirizador
      WHERE id_retorno_roteirizador = p_id_retorno_roteirizador FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;

    SELECT COALESCE(array_agg(m.sequencial_romaneio ORDER BY m.sequencial_romaneio), '{}')
      INTO v_romaneios
      FROM nimbo_ven.romaneio m
     WHERE m.id_retorno_roteirizador = p_id_retorno_roteirizador
        OR m.sequencial_romaneio IN
           (SELECT p.sequencial_romaneio
              FROM nimbo_ven.pedido p
              JOIN nimbo_ven.retorno_roteirizador_pedido rp
                ON rp.sequencial_pedido = p.sequencial_pedido
             WHERE rp.id_retorno_roteirizador = p_id_retorno_roteirizador);

    FOR r IN SELECT m.sequencial_romaneio, m.expedido, m.em_expedicao, m.impresso_faturamento,
                    EXISTS (SELECT 1 FROM nimbo_ven.pedido p
                             WHERE p.sequencial_romaneio = m.sequencial_romaneio
                               AND p.sequencial_pedido NOT IN
                                   (SELECT rp.sequencial_pedido
                                      FROM nimbo_ven.retorno_roteirizador_pedido rp
                                     WHERE rp.id_retorno_roteirizador =
                                           p_id_retorno_roteirizador)) AS alheios
               FROM nimbo_ven.romaneio m
              WHERE m.sequencial_romaneio = ANY (v_romaneios)
              ORDER BY m.sequencial_romaneio
                FOR UPDATE OF m
    LOOP
        IF COALESCE(r.expedido, 0) = 1 OR COALESCE(r.em_expedicao, 0) = 1 THEN
            v_motivo := v_motivo || ' O romaneio ' || r.sequencial_romaneio::BIGINT::TEXT
                        || ' já foi expedido.';
        END IF;
        IF COALESCE(r.impresso_faturamento, 0) = 1 THEN
            v_motivo := v_motivo || ' O romaneio ' || r.sequencial_romaneio::BIGINT::TEXT
                        || ' já foi faturado.';
        END IF;
        IF r.alheios THEN
            v_motivo := v_motivo || ' O romaneio ' || r.sequencial_romaneio::BIGINT::TEXT
                        || ' tem pedidos que não pertencem a esta importação.';
        END IF;
    END LOOP;

    IF v_motivo <> '' THEN
        UPDATE nimbo_ven.retorno_roteirizador
           SET inconsistencias = SUBSTR('A rota não pode ser desfeita.' || v_motivo, 1, 4000)
         WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
        RETURN;
    END IF;

    -- The orders are locked in order number order first, as imports lock them, so that an
    -- undo and an import sharing orders wait for each other instead of deadlocking.
    PERFORM 1 FROM nimbo_ven.pedido
      WHERE sequencial_romaneio = ANY (v_romaneios)
      ORDER BY sequencial_pedido FOR UPDATE;
    UPDATE nimbo_ven.pedido
       SET sequencial_romaneio = NULL, ordem_carregamento = NULL,
           usuario_inclusao_romaneio = NULL, data_inclusao_romaneio = NULL,
           rota_monitoramento_id = NULL, rota_monitoramento_codigo = NULL,
           rota_monitoramento_poi = NULL
     WHERE sequencial_romaneio = ANY (v_romaneios);
    DELETE FROM nimbo_fro.item_lancamento_despesa
     WHERE sequencial_controle IN (SELECT d.sequencial_controle FROM nimbo_fro.lancamento_despesa d
                                    WHERE d.sequencial_romaneio = ANY (v_romaneios));
    DELETE FROM nimbo_fro.lancamento_despesa WHERE sequencial_romaneio = ANY (v_romaneios);
    DELETE FROM nimbo_ven.retorno_roteirizador_inconsis
     WHERE id_retorno_roteirizador = p_id_retorno_roteirizador
        OR sequencial_romaneio = ANY (v_romaneios);
    DELETE FROM nimbo_ven.romaneio WHERE sequencial_romaneio = ANY (v_romaneios);
    DELETE FROM nimbo_ven.retorno_roteirizador_pedido
     WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
    DELETE FROM nimbo_ven.retorno_roteirizador
     WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
END $$;
