#pragma once
// The cost search "PCusto > PCusto [NF]" as it was before its rewrite: one
// subquery per product and item row. The tests check that today's statement
// gives its rows; the catalogue benchmark times both.
inline const char* const kCustoMaiorNFAnterior =
    "SELECT p.codigo, p.descricao, p.pcusto AS Produto_Custo, p.CUSTOCONTAB, i.valor AS NF_custo, "
    "CASE WHEN i.qtde = 0 THEN 0 ELSE CAST((i.ValorTotal - COALESCE(i.DESCONTO_VALOR, 0) + COALESCE(i.frete_it, 0) "
    "+ COALESCE(i.ipi_it, 0) + COALESCE(i.VALOR_ICMSUB, 0) + COALESCE(i.RATEIO_OUTDESP, 0) + COALESCE(i.RATEIO_SEGURO, 0)) "
    "/ i.qtde AS NUMERIC(15,3)) END AS NF_CContabil, "
    "p.estmedio, n.datafechamento, n.nlanc, i.qtde AS NF_qtde "
    "FROM PRODUTO p JOIN LANCNF2 i ON i.CODP = p.CODIGO JOIN LANCNF1 n ON n.NLANC = i.NLANC "
    "WHERE p.estmedio > 0 AND p.pcusto > i.valor "
    "AND n.NLANC = (SELECT FIRST 1 n2.NLANC FROM LANCNF2 i2 JOIN LANCNF1 n2 ON n2.NLANC = i2.NLANC "
    "WHERE i2.CODP = p.CODIGO AND n2.DATAFECHAMENTO IS NOT NULL ORDER BY n2.DATAFECHAMENTO DESC, n2.NLANC DESC) "
    "ORDER BY p.codigo";
