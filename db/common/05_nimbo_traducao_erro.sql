-- Raw database errors and the message the user sees for each family. Patterns are matched
-- against the upper-cased raw text; accented letters are left to "%" so that an engine whose
-- UPPER ignores them still matches. Wordings of Oracle (the ERP's own server), PostgreSQL (in
-- English and in Portuguese) and SQLite.
INSERT INTO NIMBO.TRADUCAO_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES
    (101, '%ORA-00001%', 'Registro duplicado: já existe um registro com a mesma chave. Verifique os dados informados.'),
    (102, '%DUPLICATE KEY VALUE VIOLATES UNIQUE CONSTRAINT%', 'Registro duplicado: já existe um registro com a mesma chave. Verifique os dados informados.'),
    (103, '%VIOLA A RESTRI%O DE UNICIDADE%', 'Registro duplicado: já existe um registro com a mesma chave. Verifique os dados informados.'),
    (104, '%UNIQUE CONSTRAINT FAILED%', 'Registro duplicado: já existe um registro com a mesma chave. Verifique os dados informados.'),
    (105, '%PRIMARY KEY MUST BE UNIQUE%', 'Registro duplicado: já existe um registro com a mesma chave. Verifique os dados informados.'),
    (201, '%ORA-01400%', 'Campo obrigatório não preenchido: informe todos os campos obrigatórios.'),
    (202, '%ORA-01407%', 'Campo obrigatório não preenchido: informe todos os campos obrigatórios.'),
    (203, '%VIOLATES NOT-NULL CONSTRAINT%', 'Campo obrigatório não preenchido: informe todos os campos obrigatórios.'),
    (204, '%VIOLA A RESTRI%O DE N%O-NULO%', 'Campo obrigatório não preenchido: informe todos os campos obrigatórios.'),
    (205, '%NOT NULL CONSTRAINT FAILED%', 'Campo obrigatório não preenchido: informe todos os campos obrigatórios.'),
    (301, '%ORA-02292%', 'O registro não pode ser alterado ou excluído porque existem outros registros vinculados a ele.'),
    (302, '%UPDATE OR DELETE ON TABLE%VIOLATES FOREIGN KEY CONSTRAINT%', 'O registro não pode ser alterado ou excluído porque existem outros registros vinculados a ele.'),
    (303, '%ATUALIZA%O OU EXCLUS%O EM TABELA%VIOLA RESTRI%O DE CHAVE ESTRANGEIRA%', 'O registro não pode ser alterado ou excluído porque existem outros registros vinculados a ele.'),
    (401, '%ORA-02291%', 'O registro faz referência a um cadastro que não existe. Verifique os códigos informados.'),
    (402, '%INSERT OR UPDATE ON TABLE%VIOLATES FOREIGN KEY CONSTRAINT%', 'O registro faz referência a um cadastro que não existe. Verifique os códigos informados.'),
    (403, '%INSER%O OU ATUALIZA%O EM TABELA%VIOLA RESTRI%O DE CHAVE ESTRANGEIRA%', 'O registro faz referência a um cadastro que não existe. Verifique os códigos informados.'),
    (501, '%FOREIGN KEY CONSTRAINT FAILED%', 'Violação de integridade: o registro faz referência a um cadastro que não existe ou possui outros registros vinculados a ele.'),
    (601, '%ORA-00054%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (602, '%ORA-00060%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (603, '%ORA-30006%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (604, '%COULD NOT OBTAIN LOCK%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (605, '%DUE TO LOCK TIMEOUT%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (606, '%DEADLOCK DETECTED%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (607, '%OBTER BLOQUEIO%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (608, '%TEMPO DE ESPERA%BLOQUEIO%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (609, '%IMPASSE DETECTADO%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (610, '%DATABASE IS LOCKED%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    (611, '%DATABASE TABLE IS LOCKED%', 'O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.');
