#pragma once
#include <QString>

namespace salesdesk {

struct ContextoFV;

// The service's own ids of the company, of its price table (payment form) and
// of the salespeople. The company's and the salespeople's are kept in VEXA's
// database (EMPRESA.FV_IDEMPRESA, FUNCION.ID_SERVER_FV) and asked for only
// while empty; the price table's is asked once per run.

// Fills EMPRESA.FV_IDEMPRESA and the run's company id when the company has
// none yet. Raises firebird::Error when EMPRESA cannot be read.
void Buscar_IdEmpresa(ContextoFV& c);

// The id of the company's price table as the service wrote it (a string id
// keeps its double quotes); empty when it is not found. A found id is kept
// for the run; "not found" and an empty reply are asked again next time.
QString Buscar_IdForPgto(ContextoFV& c, const QString& empresa);

// The service's id of salesperson `codigo`, stored in FUNCION.ID_SERVER_FV;
// empty when the service does not know the person. Raises firebird::Error on
// database errors.
QString Buscar_IdServidor_Func(ContextoFV& c, int codigo, const QString& empresa);

}  // namespace salesdesk
