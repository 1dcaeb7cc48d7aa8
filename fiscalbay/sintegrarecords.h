#pragma once
#include "sintegralayout.h"

#include <array>

namespace fiscalbay {

// The records of the SINTEGRA file (Convênio ICMS 57/95) as this program
// writes them. Columns are 1-based.

inline constexpr std::array<Campo, 12> kRegistro10{{
    {"tipo", 1, 2, Formato::Fixo, "10"},
    {"cnpj", 3, 14, Formato::Texto},
    {"ie", 17, 14, Formato::Corta},
    {"nome", 31, 35, Formato::Corta},
    {"municipio", 66, 30, Formato::Corta},
    {"uf", 96, 2, Formato::Corta},
    {"fax", 98, 10, Formato::Corta},
    {"inicio", 108, 8, Formato::Data},
    {"fim", 116, 8, Formato::Data},
    {"estrutura", 124, 1, Formato::Fixo, "3"},
    {"natureza", 125, 1, Formato::Fixo, "3"},
    {"finalidade", 126, 1, Formato::Texto},
}};

inline constexpr std::array<Campo, 8> kRegistro11{{
    {"tipo", 1, 2, Formato::Fixo, "11"},
    {"logradouro", 3, 34, Formato::Corta},
    {"numero", 37, 5, Formato::Texto},
    {"complemento", 42, 22, Formato::Texto},
    {"bairro", 64, 15, Formato::Corta},
    {"cep", 79, 8, Formato::Texto},
    {"contato", 87, 28, Formato::Corta},
    {"telefone", 115, 12, Formato::Texto},
}};

inline constexpr std::array<Campo, 17> kRegistro50{{
    {"tipo", 1, 2, Formato::Fixo, "50"},
    {"cnpj", 3, 14, Formato::Texto},
    {"ie", 17, 14, Formato::Corta},
    {"data", 31, 8, Formato::Data},
    {"uf", 39, 2, Formato::Texto},
    {"modelo", 41, 2, Formato::Texto},
    {"serie", 43, 3, Formato::Texto},
    {"numero", 46, 6, Formato::Texto},
    {"cfop", 52, 4, Formato::Inteiro},
    {"emitente", 56, 1, Formato::Texto},
    {"total", 57, 13, Formato::Valor},
    {"baseIcms", 70, 13, Formato::Valor},
    {"icms", 83, 13, Formato::Valor},
    {"isenta", 96, 13, Formato::Valor},
    {"outras", 109, 13, Formato::Valor},
    {"aliquota", 122, 4, Formato::Valor},
    {"situacao", 126, 1, Formato::Texto},
}};

inline constexpr std::array<Campo, 16> kRegistro54{{
    {"tipo", 1, 2, Formato::Fixo, "54"},
    {"cnpj", 3, 14, Formato::Texto},
    {"modelo", 17, 2, Formato::Inteiro},
    {"serie", 19, 3, Formato::Texto},
    {"numero", 22, 6, Formato::Texto},
    {"cfop", 28, 4, Formato::Inteiro},
    {"cst", 32, 3, Formato::Texto},
    {"item", 35, 3, Formato::Inteiro},
    {"produto", 38, 14, Formato::Texto},
    {"quantidade", 52, 11, Formato::Texto},
    {"valor", 63, 12, Formato::Valor},
    {"desconto", 75, 12, Formato::Valor},
    {"baseIcms", 87, 12, Formato::Valor},
    {"baseSt", 99, 12, Formato::Valor},
    {"ipi", 111, 12, Formato::Valor},
    {"aliquota", 123, 4, Formato::Valor},
}};

// Type 60, the fiscal printers' records: master (60M) and analytical (60A)
// per daily reduction, daily summary per product (60D), coupon items (60I).
inline constexpr std::array<Campo, 12> kRegistro60M{{
    {"tipo", 1, 2, Formato::Fixo, "60"},
    {"subtipo", 3, 1, Formato::Fixo, "M"},
    {"data", 4, 8, Formato::Data},
    {"serie", 12, 20, Formato::Texto},
    {"ordem", 32, 3, Formato::Inteiro},
    {"modelo", 35, 2, Formato::Fixo, "2D"},
    {"cooInicial", 37, 6, Formato::Inteiro},
    {"cooFinal", 43, 6, Formato::Inteiro},
    {"reducoes", 49, 6, Formato::Inteiro},
    {"reinicio", 55, 3, Formato::Texto},
    {"vendaBruta", 58, 16, Formato::Valor},
    {"totalGeral", 74, 16, Formato::Valor},
}};

inline constexpr std::array<Campo, 6> kRegistro60A{{
    {"tipo", 1, 2, Formato::Fixo, "60"},
    {"subtipo", 3, 1, Formato::Fixo, "A"},
    {"data", 4, 8, Formato::Data},
    {"serie", 12, 20, Formato::Texto},
    {"totalizador", 32, 4, Formato::Corta},
    {"valor", 36, 12, Formato::Valor},
}};

inline constexpr std::array<Campo, 10> kRegistro60D{{
    {"tipo", 1, 2, Formato::Fixo, "60"},
    {"subtipo", 3, 1, Formato::Fixo, "D"},
    {"data", 4, 8, Formato::Data},
    {"serie", 12, 20, Formato::Texto},
    {"produto", 32, 14, Formato::Texto},
    {"quantidade", 46, 13, Formato::Texto},
    {"valor", 59, 16, Formato::Valor},
    {"baseIcms", 75, 16, Formato::Valor},
    {"aliquota", 91, 4, Formato::Texto},
    {"icms", 95, 13, Formato::Valor},
}};

inline constexpr std::array<Campo, 13> kRegistro60I{{
    {"tipo", 1, 2, Formato::Fixo, "60"},
    {"subtipo", 3, 1, Formato::Fixo, "I"},
    {"data", 4, 8, Formato::Data},
    {"serie", 12, 20, Formato::Texto},
    {"modelo", 32, 2, Formato::Texto},
    {"coo", 34, 6, Formato::Inteiro},
    {"item", 40, 3, Formato::Inteiro},
    {"produto", 43, 14, Formato::Texto},
    {"quantidade", 57, 13, Formato::Texto},
    {"valor", 70, 13, Formato::Valor},
    {"baseIcms", 83, 12, Formato::Valor},
    {"aliquota", 95, 4, Formato::Texto},
    {"icms", 99, 12, Formato::Valor},
}};

// Record 61: documents without the recipient's registration (series D notes
// and the terminals' NFC-e, one line per terminal and day).
inline constexpr std::array<Campo, 13> kRegistro61{{
    {"tipo", 1, 2, Formato::Fixo, "61"},
    {"data", 31, 8, Formato::Data},
    {"modelo", 39, 2, Formato::Inteiro},
    {"serie", 41, 3, Formato::Texto},
    {"subserie", 44, 2, Formato::Corta},
    {"numeroInicial", 46, 6, Formato::Inteiro},
    {"numeroFinal", 52, 6, Formato::Inteiro},
    {"total", 58, 13, Formato::Valor},
    {"baseIcms", 71, 13, Formato::Valor},
    {"icms", 84, 12, Formato::Valor},
    {"isenta", 96, 13, Formato::Valor},
    {"outras", 109, 13, Formato::Valor},
    {"aliquota", 122, 4, Formato::Valor},
}};

// Record 61R: the month's NFC-e sales per product, rate and day. Its parts
// are joined one after the other (Registro::junta), not placed.
inline constexpr std::array<Campo, 8> kRegistro61R{{
    {"tipo", 1, 3, Formato::Fixo, "61R"},
    {"mesAno", 4, 6, Formato::Texto},
    {"produto", 10, 14, Formato::Texto},
    {"quantidade", 24, 13, Formato::Inteiro},
    {"valor", 37, 16, Formato::Inteiro},
    {"baseIcms", 53, 16, Formato::Inteiro},
    {"aliquota", 69, 4, Formato::Inteiro},
    {"brancos", 73, 54, Formato::Texto},
}};

inline constexpr std::array<Campo, 17> kRegistro70{{
    {"tipo", 1, 2, Formato::Fixo, "70"},
    {"cnpj", 3, 14, Formato::Texto},
    {"ie", 17, 14, Formato::Corta},
    {"data", 31, 8, Formato::Data},
    {"uf", 39, 2, Formato::Corta},
    {"modelo", 41, 2, Formato::Inteiro},
    {"serie", 43, 1, Formato::Corta},
    {"subserie", 44, 2, Formato::Corta},
    {"numero", 46, 6, Formato::Inteiro},
    {"cfop", 52, 4, Formato::Corta},
    {"total", 56, 13, Formato::Valor},
    {"baseIcms", 69, 14, Formato::Valor},
    {"icms", 83, 14, Formato::Valor},
    {"isenta", 97, 14, Formato::Valor},
    {"outras", 111, 14, Formato::Valor},
    {"frete", 125, 1, Formato::Texto},
    {"situacao", 126, 1, Formato::Texto},
}};

inline constexpr std::array<Campo, 8> kRegistro74{{
    {"tipo", 1, 2, Formato::Fixo, "74"},
    {"data", 3, 8, Formato::Data},
    {"produto", 11, 14, Formato::Texto},
    {"quantidade", 25, 13, Formato::Quantidade},
    {"valor", 38, 13, Formato::Valor},
    {"posse", 51, 1, Formato::Fixo, "1"},
    {"cnpjPossuidor", 52, 14, Formato::Fixo, "00000000000000"},
    {"uf", 80, 2, Formato::Texto},
}};

inline constexpr std::array<Campo, 11> kRegistro75{{
    {"tipo", 1, 2, Formato::Fixo, "75"},
    {"inicio", 3, 8, Formato::Data},
    {"fim", 11, 8, Formato::Data},
    {"produto", 19, 14, Formato::Texto},
    {"ncm", 33, 8, Formato::Texto},
    {"descricao", 41, 53, Formato::Texto},
    {"unidade", 94, 6, Formato::Texto},
    {"ipi", 100, 5, Formato::Valor},
    {"icms", 105, 4, Formato::Valor},
    {"reducao", 109, 5, Formato::Fixo, "00000"},
    {"baseSt", 114, 13, Formato::Fixo, "0000000000000"},
}};

// Record 90: the list of counts is variable, so only its fixed part is a table.
inline constexpr std::array<Campo, 5> kRegistro90{{
    {"tipo", 1, 2, Formato::Fixo, "90"},
    {"cnpj", 3, 14, Formato::Texto},
    {"ie", 17, 14, Formato::Corta},
    {"totais", 31, 95, Formato::Texto},
    {"quantidade90", 126, 1, Formato::Fixo, "1"},
}};

}  // namespace fiscalbay
