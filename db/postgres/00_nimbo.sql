-- The ERP's schemas, the functions the library calls without schema prefix (one SQL text
-- serves both backends) and the objects private to a database session.
SET client_min_messages = warning;
CREATE SCHEMA IF NOT EXISTS nimbo;
CREATE SCHEMA IF NOT EXISTS nimbo_ven;
CREATE SCHEMA IF NOT EXISTS nimbo_fin;
CREATE SCHEMA IF NOT EXISTS nimbo_fis;
CREATE SCHEMA IF NOT EXISTS nimbo_mat;
CREATE SCHEMA IF NOT EXISTS nimbo_fro;
CREATE SCHEMA IF NOT EXISTS nimbo_rh;
CREATE SCHEMA IF NOT EXISTS nimbo_nfe;

-- Identity of the database session: the backend's pid together with its start time, so a
-- later session that reuses the pid is another session. Reading pg_stat_activity costs about
-- half a millisecond, and every row written to a scratch list asks for the identity, so it is
-- read once and kept in a setting of the session (a rollback of the transaction that kept it
-- only makes the next call read it again).
CREATE FUNCTION public.sessao_atual() RETURNS BIGINT LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_sessao TEXT := current_setting('nimbo.sessao', true);
BEGIN
    IF v_sessao IS NULL OR v_sessao = '' THEN
        SELECT ((EXTRACT(EPOCH FROM backend_start) * 1000000)::BIGINT # pg_backend_pid())::TEXT
          INTO v_sessao
          FROM pg_stat_activity WHERE pid = pg_backend_pid();
        PERFORM set_config('nimbo.sessao', v_sessao, false);
    END IF;
    RETURN v_sessao::BIGINT;
END $$;

-- Scratch lists, private to the database session: the rows of every session live in
-- clausula_in_sessao; the view shows and changes only the current session's rows.
CREATE UNLOGGED TABLE nimbo.clausula_in_sessao (
    sessao    BIGINT NOT NULL DEFAULT public.sessao_atual(),
    chave     NUMERIC NOT NULL,
    numero    NUMERIC,
    data      TIMESTAMP(0),
    caracter  VARCHAR(4000)
);
CREATE INDEX ix_clausula_in_sessao ON nimbo.clausula_in_sessao (sessao, chave, numero);
CREATE VIEW nimbo.clausula_in AS
    SELECT chave, numero, data, caracter FROM nimbo.clausula_in_sessao
     WHERE sessao = public.sessao_atual();

-- Company context of the session.
CREATE FUNCTION public.set_empresa(p_empresa NUMERIC) RETURNS VOID LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('nimbo.empresa', p_empresa::text, false);
END $$;

CREATE FUNCTION public.get_empresa() RETURNS NUMERIC LANGUAGE sql STABLE AS $$
    SELECT COALESCE(NULLIF(current_setting('nimbo.empresa', true), '')::NUMERIC, 1)
$$;

CREATE FUNCTION public.set_nls_parameters() RETURNS VOID LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
END $$;

CREATE FUNCTION public.usuario_banco() RETURNS TEXT LANGUAGE sql STABLE AS $$
    SELECT upper(session_user::text)
$$;

-- Server clock in whole seconds, cut (never rounded up, so a reading is never later than
-- the moment it was taken); nimbo.deslocamento_relogio (an interval) lets a session see it
-- shifted, for checking clock-difference rules.
CREATE FUNCTION public.servidor_agora() RETURNS TIMESTAMP LANGUAGE sql STABLE AS $$
    SELECT date_trunc('second', LOCALTIMESTAMP
            + COALESCE(NULLIF(current_setting('nimbo.deslocamento_relogio', true), ''),
                       '0')::interval)
$$;

-- Digits of a text, in order.
CREATE FUNCTION public.so_numero(p_texto TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(p_texto, '[^0-9]', '', 'g')
$$;

-- Registration-query replies of the NF-e gateway, kept for a day.
CREATE TABLE nimbo.cache_cadastro (
    cnpj  VARCHAR(20) NOT NULL,
    uf    VARCHAR(2) NOT NULL,
    xml   VARCHAR(4000),
    data  TIMESTAMP(0) NOT NULL DEFAULT public.servidor_agora(),
    CONSTRAINT pk_cache_cadastro PRIMARY KEY (cnpj, uf)
);
