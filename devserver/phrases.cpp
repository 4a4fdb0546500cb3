/*
 * Draws names, phone numbers and chat lines at random from the fixed tables below. The draws go
 * through pick and randomBetween, which advance the caller's generator, so a result depends on
 * that generator's state and on the calls made before it. Nothing is kept here between calls, and
 * the chat lines are returned as pointers to literals that live as long as the program.
 */
#include "phrases.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array firstNames = {
    "Mariana", "João",     "Luiza",    "Pedro",   "Beatriz", "Rafael",   "Camila",
    "Gustavo", "Fernanda", "Lucas",    "Juliana", "Thiago",  "Patrícia", "Rodrigo",
    "Larissa", "Felipe",   "Aline",    "Marcelo", "Vanessa", "Ricardo",  "Letícia",
    "André",   "Gabriela", "Vinícius", "Renata",  "Sérgio",  "Tatiane",  "Otávio",
};
constexpr std::array lastNames = {
    "Oliveira", "Pereira",    "Fernandes", "Santos",     "Souza",    "Almeida", "Carvalho",
    "Ribeiro",  "Gomes",      "Martins",   "Araújo",     "Barbosa",  "Cardoso", "Teixeira",
    "Moreira",  "Nascimento", "Lopes",     "Cavalcanti", "Monteiro", "Freitas",
};
constexpr std::array areaCodes = {11, 21, 31, 41, 51, 61, 71, 81, 85, 19, 27, 48};
constexpr std::array customerLines = {
    "Bom dia! Gostaria de uma informação.",
    "Qual o prazo de entrega para Campinas?",
    "Vocês aceitam Pix?",
    "Obrigado pelo retorno!",
    "Ainda estou aguardando a resposta.",
    "Consegue me mandar o boleto atualizado?",
    "O produto chegou com defeito 😕",
    "Pode me ligar depois das 14h?",
    "Perfeito, muito obrigada!",
    "Qual o horário de funcionamento no sábado?",
    "Quero cancelar minha assinatura.",
    "Tem desconto para pagamento à vista?",
    "Oi, tudo bem? Meu pedido ainda não chegou.",
    "Vocês entregam no interior de Minas?",
    "Já fiz o pagamento, segue o comprovante.",
    "Preciso da segunda via da nota fiscal.",
    "Olá! Alguém disponível? 🙏",
};
constexpr std::array attendantLines = {
    "Olá! Em que posso ajudar?",      "Vou verificar e já retorno.",
    "Pronto, já está resolvido.",     "Pode me confirmar seu CPF, por favor?",
    "O prazo é de 3 a 5 dias úteis.", "Aceitamos Pix, cartão e boleto.",
    "Obrigada pela paciência!",       "Encaminhei sua solicitação para o setor responsável.",
};

// The distribution includes its upper bound, hence size() - 1; an empty table would wrap that to a
// huge index, so the tables must keep at least one entry.
template <typename Array>
auto pick(const Array& values, std::mt19937_64& rng) {
    return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
}

}  // namespace

// Both ends can come up, and low must not be greater than high.
int randomBetween(std::mt19937_64& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

// With 28 first names and 20 last names there are 560 combinations, so a large company has
// namesakes.
std::string randomPersonName(std::mt19937_64& rng) {
    return std::string(pick(firstNames, rng)) + " " + pick(lastNames, rng);
}

std::string randomPhone(std::mt19937_64& rng) {
    char buf[32];
    // The draws 11, 4321 and 57 give "+55 11 94321-0057": %04d keeps the leading zeros of the last
    // group. That is 17 characters, well inside the buffer.
    std::snprintf(buf, sizeof buf, "+55 %d 9%04d-%04d", pick(areaCodes, rng),
                  randomBetween(rng, 1000, 9999), randomBetween(rng, 0, 9999));
    return buf;
}

const char* randomCustomerLine(std::mt19937_64& rng) {
    return pick(customerLines, rng);
}

const char* randomAttendantLine(std::mt19937_64& rng) {
    return pick(attendantLines, rng);
}
