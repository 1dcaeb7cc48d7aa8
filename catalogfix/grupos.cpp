#include "grupos.h"

#include "acao.h"

namespace catalogfix {

using namespace platform;

namespace {

const char* const kGrupo =
    "SELECT p.CODIGO, p.DESCRICAO, (p.GRUPO)CODGRUPO, (g.DESCRICAO)GRUPO, p.DATACADASTRO, p.DESATIVA FROM PRODUTO p "
    "LEFT JOIN GRUPO g ON p.GRUPO = g.CODIGO ";
const char* const kSubGrupo =
    "SELECT p.CODIGO, p.DESCRICAO, (p.SUBGRUPO)CODSUBGRUPO, (sg.DESCRICAO)SUBGRUPO, p.DATACADASTRO, p.DESATIVA FROM PRODUTO p "
    "LEFT JOIN SUBGRUPO sg ON p.SUBGRUPO = sg.CODIGO ";
const char* const kFornecedor =
    "SELECT p.CODIGO, p.DESCRICAO, p.CODFOR, (f.NOME)FORNECEDOR, p.DATACADASTRO, p.DESATIVA FROM PRODUTO p "
    "LEFT JOIN FORNEC f ON p.CODFOR = f.CODIGO ";

bool executa(TDM& dm, Dialogs& dialogs, std::initializer_list<const char*> statements)
{
    QList<Comando> comandos;
    for (const char* sql : statements)
        comandos.append({QString::fromUtf8(sql), {}});
    return acaoPermanente(dm, dialogs, comandos);
}

}  // namespace

Resultado buscaGrupos(TDM& dm, BuscaGrupo busca)
{
    const auto sql = [](const char* select, const char* resto) { return QString::fromUtf8(select) + QString::fromUtf8(resto); };
    switch (busca) {
    case BuscaGrupo::Grupo:
        return dm.busca(sql(kGrupo, "ORDER BY p.CODIGO"));
    case BuscaGrupo::GrupoVazio:
        return dm.busca(sql(kGrupo, "WHERE p.GRUPO is null or (p.grupo=0) ORDER BY p.GRUPO"));
    case BuscaGrupo::SubGrupo:
        return dm.busca(sql(kSubGrupo, "ORDER BY p.CODIGO"));
    case BuscaGrupo::SubGrupoVazio:
        return dm.busca(sql(kSubGrupo, "WHERE p.SUBGRUPO is null or (p.SUBGRUPO=0) ORDER BY p.SUBGRUPO"));
    case BuscaGrupo::Fornecedor:
        return dm.busca(sql(kFornecedor, "ORDER BY p.CODIGO"));
    case BuscaGrupo::FornecedorVazio:
        break;
    }
    return dm.busca(sql(kFornecedor, "WHERE p.CODFOR is null or (p.CODFOR=0) ORDER BY p.CODFOR"));
}

bool setarGrupoSeVazio(TDM& dm, Dialogs& dialogs)
{
    return executa(dm, dialogs,
                   {"update produto p set p.grupo=1, dataatualizacao=current_date where p.grupo is null or (p.grupo=0)",
                    "update produto p set p.subgrupo=1, dataatualizacao=current_date where p.subgrupo is null or (p.subgrupo=0)"});
}

bool setarGrupoTodos(TDM& dm, Dialogs& dialogs)
{
    return executa(dm, dialogs, {"update produto p set p.grupo=1, p.subgrupo=1, p.dataatualizacao=current_date"});
}

bool setarFornecedorSeVazio(TDM& dm, Dialogs& dialogs)
{
    return executa(dm, dialogs,
                   {"update produto p set p.codfor=1, dataatualizacao=current_date where p.codfor is null or (p.codfor=0)"});
}

bool removerGruposAcima1(TDM& dm, Dialogs& dialogs)
{
    return executa(dm, dialogs, {"delete from grupo where codigo > 1", "delete from subgrupo where codigo > 1"});
}

}  // namespace catalogfix
