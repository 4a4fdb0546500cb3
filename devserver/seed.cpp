/*
 * Fills the store with a demo company: users, sectors and connections first, then one long
 * showcase conversation, then a fixed set of tickets in each status, and at last generated tickets
 * up to the sizes asked for in the options. A single Seeder carries the store, the media library,
 * the random generator and one fixed "now" through these steps. Later steps refer to users,
 * sectors and connections by the ids given in the first, and the last step counts what the earlier
 * ones made, so their order matters.
 */
#include "seed.h"

#include "clock.h"
#include "media_gen.h"
#include "phrases.h"
#include "secrets.h"

#include <random>
#include <utility>
#include <vector>

namespace {

// In milliseconds, the unit of the store's times.
constexpr std::int64_t kMinute = 60 * 1000;

// One line of a seeded conversation.
struct Line {
    char kind;  // 'r' received, 's' sent, 'y' system
    // Counted back from the start of the seeding, so a larger number is older.
    int minutesAgo;
    const char* text;
};

// Holds references to the store, the library and the options, so it must not outlive them.
class Seeder {
public:
    Seeder(Store& store, MediaLibrary& media, const Options& options)
        : store_(store), media_(media), options_(options), rng_(options.seed), now_(nowMs()) {}

    void run();

private:
    void addPeople();
    void addShowcase();
    void addHandWritten();
    void scale();

    std::int64_t ago(std::int64_t minutes) const { return now_ - minutes * kMinute; }
    // A sector of 0 means that the ticket has none.
    Ticket& ticket(const char* status, std::optional<Id> contact, std::optional<Id> user, Id sector,
                   Id connection, int minutesAgo);
    Message& line(Ticket& t, const Line& l, std::optional<Id> author = std::nullopt);
    void lines(Ticket& t, std::initializer_list<Line> ls, std::optional<Id> author);
    Id person(const char* name, const char* phone) { return store_.addContact(name, phone); }
    Id generatedContact();
    void generatedTicket(const char* status, std::optional<Id> user);

    Store& store_;
    MediaLibrary& media_;
    const Options& options_;
    // The same seed gives the same sequence of draws, but not an identical company: the times
    // follow the clock and the password salts come from the system's random source.
    std::mt19937_64 rng_;
    // Read once, so that all ages are measured from the same instant however long the pictures
    // take to generate.
    std::int64_t now_;
    int generatedContacts_ = 0;
};

// Stores a ticket and returns the stored one, not the local, which has been moved from. A ticket
// with the status "queue" is also put in the queue here, so callers create queue tickets in the
// order in which they should wait.
Ticket& Seeder::ticket(const char* status, std::optional<Id> contact, std::optional<Id> user,
                       Id sector, Id connection, int minutesAgo) {
    Ticket t;
    t.status = status;
    t.contactId = contact;
    t.userId = user;
    if (sector) t.sectorId = sector;
    t.connectionId = connection;
    t.createdAt = ago(minutesAgo);
    Ticket& stored = store_.addTicket(std::move(t));
    if (stored.status == "queue") store_.enqueue(stored);
    return stored;
}

// Appends one message and returns the stored one, so that the caller can add media, marks or
// reactions to it. Messages start as read; callers clear the flag where an unread one is wanted.
Message& Seeder::line(Ticket& t, const Line& l, std::optional<Id> author) {
    Message m;
    // A kind other than 's' or 'y' counts as received.
    m.type = l.kind == 's' ? "sent" : l.kind == 'y' ? "system" : "received";
    m.body = l.text;
    m.createdAt = ago(l.minutesAgo);
    m.isRead = true;
    // Without an explicit author a sent line belongs to the ticket's attendant. Received and
    // system lines get no user, even when an author is passed.
    if (l.kind == 's') m.userId = author ? author : t.userId;
    return store_.append(t, std::move(m));
}

// Lines are appended as listed, not sorted by age, so the list must run from oldest to newest: the
// last message and the unread count are read from the end.
void Seeder::lines(Ticket& t, std::initializer_list<Line> ls, std::optional<Id> author) {
    for (const Line& l : ls) line(t, l, author);
}

// The users get the ids 1 to 5 in the order of this list, and the constants ana, bruno and so on
// in the later steps repeat those numbers. Insert new people at the end.
void Seeder::addPeople() {
    store_.companyName = "Zelvorn Demonstração Ltda.";
    const char* people[][3] = {
        {"Ana Lima", kDemoEmail, "user"},
        {"Bruno Costa", "bruno.costa@demo.test", "user"},
        {"Carla Mendes", "carla.mendes@demo.test", "user"},
        {"Diego Rocha", "diego.rocha@demo.test", "user"},
        {"Eduarda Nunes", "eduarda.nunes@demo.test", "admin"},
    };
    Id id = 1;
    for (const auto& p : people) {
        User u;
        u.id = id++;
        u.name = p[0];
        u.email = p[1];
        u.role = p[2];
        // A salt per user makes the hashes differ although the password is the same for all of
        // them.
        u.passwordSalt = randomHex128();
        u.passwordHash = hashPassword(kDemoPassword, u.passwordSalt);
        store_.users.push_back(std::move(u));
    }
    // generatedTicket draws sector and connection ids from 1 to 4, so these two lists and that
    // range must change together.
    store_.sectors = {
        {1, "Comercial", "#1E88E5", true, "Olá! Você está falando com o time Comercial."},
        {2, "Suporte Técnico", "#43A047", true, "Olá! Suporte técnico, como podemos ajudar?"},
        {3, "Financeiro", "#FB8C00", true, "Olá! Financeiro à disposição."},
        {4, "Pós-venda", "#8E24AA", false, ""},
    };
    store_.connections = {
        {1, "WhatsApp Comercial", "whatsapp-web", "CONNECTED", "+55 11 4002-8922", false},
        {2, "WhatsApp Suporte", "whatsapp-web", "CONNECTED", "+55 11 4002-8923", false},
        {3, "WhatsApp Financeiro", "whatsapp-web", "DISCONNECTED", "+55 11 4002-8924", false},
        {4, "Instância Legada", "evolution", "CONNECTED", "+55 21 3003-1000", true},
    };
}

// Ticket 1: the demo attendant's conversation with every kind of message the client draws.
void Seeder::addShowcase() {
    const Id ana = 1, bruno = 2;
    Ticket& t = ticket("open", person("Mariana Oliveira", "+55 11 98765-4321"), ana, 1, 1, 100);
    t.observations = "Cliente prefere contato pela manhã. Interessada no plano empresarial.";

    // Older traffic first, so the ids keep growing with time.
    const int showcaseLength = 23;
    // The hand-written lines below count towards the length asked for: 100 messages leave 77 to
    // pad, and 23 or fewer leave none. Adding or removing a line below means changing
    // showcaseLength.
    const int padding = options_.messages > showcaseLength ? options_.messages - showcaseLength : 0;
    // One message in ten of the long history is a camera-sized photo (1 to 4 megapixels), so a
    // long conversation weighs what a real one does; four files serve them all.
    struct Photo {
        std::string url;
        int width = 0, height = 0;
    };
    std::vector<Photo> photos;
    // The first photo falls on index 9, so a shorter padding needs no pictures. From 10 on the
    // list is filled, which the modulo by its size in the loop relies on.
    if (padding >= 10) {
        for (const auto& [w, h] : {std::pair(1200, 900), std::pair(1600, 1200),
                                   std::pair(1500, 2000), std::pair(2400, 1600)}) {
            const int variant = int(photos.size());
            photos.push_back({media_.store(generatePicture(w, h, variant, "JPEG"), "jpg",
                                           "image/jpeg"),
                              w, h});
        }
    }
    for (int i = 0; i < padding; ++i) {
        Message m;
        // The pattern is received, sent, received, so one message in three is the attendant's.
        const bool sent = i % 3 == 1;
        m.type = sent ? "sent" : "received";
        if (sent) m.userId = ana;
        m.body = sent ? randomAttendantLine(rng_) : randomCustomerLine(rng_);
        if (i % 10 == 9) {
            // Index 9 takes the first picture, 19 the second, and 49 the first again.
            const Photo& photo = photos[std::size_t(i / 10) % photos.size()];
            m.body.clear();
            m.mediaUrl = photo.url;
            m.mediaType = "image";
            m.mediaWidth = photo.width;
            m.mediaHeight = photo.height;
        }
        // One minute apart, ending 101 minutes ago, just before the hand-written lines begin at
        // 95. With a padding of 77 the oldest message is 177 minutes old.
        m.createdAt = ago(100) - std::int64_t(padding - i) * kMinute;
        m.isRead = true;
        store_.append(t, std::move(m));
    }

    line(t, {'y', 95, "Atendimento iniciado pelo assistente virtual"});
    line(t, {'r', 94, "Olá, boa tarde! Vi o anúncio de vocês no Instagram."});
    // Replies further down need this id. The id is copied out, while a reference returned by
    // line() is used only until the next message is appended to the same ticket.
    const Id question =
        line(t, {'r', 93, "Vocês ainda têm o plano empresarial com 20% de desconto?"}).id;
    line(t, {'y', 90, "Atendimento aceito por Ana Lima"});
    line(t, {'s', 89, "Boa tarde, Mariana! Tudo bem? Sou a Ana, do Comercial. Temos sim!"});
    Message& offer = line(t, {'s', 88, "O desconto vale até o fim do mês para contratos anuais."});
    offer.repliedToId = question;
    offer.reactions.push_back({bruno, "👍"});

    Message& photo = line(t, {'r', 80, "Esse é o nosso escritório, cabem umas 15 pessoas."});
    photo.mediaUrl = media_.store(generatePicture(640, 420, 0, "PNG"), "png", "image/png");
    photo.mediaType = "image";
    photo.mediaWidth = 640;
    photo.mediaHeight = 420;

    // An empty body with media: a preview of this message would name the kind of media instead of
    // quoting text.
    Message& voice = line(t, {'r', 79, ""});
    voice.mediaUrl = media_.store(generateTone(1500, 440), "wav", "audio/wav");
    voice.mediaType = "audio";

    Message& doc = line(t, {'s', 70, "proposta-comercial.pdf"});
    doc.mediaUrl = media_.store(generatePdf("Proposta comercial - plano empresarial"), "pdf",
                                "application/pdf");
    doc.mediaType = "document";
    const Id proposal = doc.id;

    Message& edited =
        line(t, {'s', 69, "Enviei a proposta em PDF. Qualquer dúvida, estou à disposição."});
    edited.editedAt = ago(68);
    line(t, {'r', 60, "Recebi, obrigada! Vou analisar com o financeiro."}).repliedToId = proposal;
    // Only the time of deletion is set. The text stays in the store, and writeMessage leaves it
    // out because of that mark.
    line(t, {'s', 59, "Mensagem enviada por engano"}).deletedAt = ago(58);
    line(t, {'r', 50, "Ops, mandei no grupo errado"}).deletedAt = ago(49);

    // A picture without a declared kind: the client tells it by its extension.
    Message& sight = line(t, {'r', 40, ""});
    // The picture's size is left unset as well, so writeMessage gives no size keys for it.
    sight.mediaUrl = media_.store(generatePicture(480, 640, 1, "JPEG"), "jpg", "image/jpeg");
    const Id sightId = sight.id;
    // Three reactions from two users, two of them with the same emoji: a client has to group by
    // emoji and accept several from one person.
    sight.reactions.push_back({ana, "❤️"});
    sight.reactions.push_back({bruno, "❤️"});
    sight.reactions.push_back({bruno, "🔥"});
    line(t, {'s', 39, "Que foto linda! 😍"}).repliedToId = sightId;

    line(t, {'y', 32, "Atendimento transferido de Ana Lima para Bruno Costa"});
    // The ticket belongs to Ana, so Bruno must be named as the author or the line would be
    // credited to her.
    line(t, {'s', 30, "Oi, Mariana! Aqui é o Bruno, do Financeiro. Pode me confirmar o CNPJ?"},
         bruno);
    line(t, {'y', 29, "Atendimento transferido de Bruno Costa para Ana Lima"});
    Message& chart = line(t, {'s', 20, "Segue a tabela de preços atualizada."});
    chart.mediaUrl = media_.store(generatePicture(800, 500, 2, "PNG"), "png", "image/png");
    chart.mediaType = "image";
    chart.mediaWidth = 800;
    chart.mediaHeight = 500;
    // Unread on a sent message does not add to the ticket's unread count; the three received ones
    // at the end do, which makes it 3.
    chart.isRead = false;
    line(t, {'s', 19, "Qualquer coisa é só chamar por aqui 🙂"}).isRead = false;
    line(t, {'r', 5, "Perfeito. Podemos fechar amanhã às 10h?"}).isRead = false;
    line(t, {'r', 4, "O CNPJ é 12.345.678/0001-90."}).isRead = false;
    line(t, {'r', 3, "Vou mandar o contrato assinado por aqui mesmo."}).isRead = false;
}

// Adds small tickets that cover each status and the awkward cases of contact and sector. scale()
// counts them towards its totals, so adding one here means one fewer generated ticket of that kind
// whenever scale() has any to add.
void Seeder::addHandWritten() {
    const Id ana = 1, bruno = 2, carla = 3, diego = 4, eduarda = 5;

    // The demo attendant's other open tickets: a nameless contact, a contact without any name
    // at all, a ticket whose contact is gone.
    Ticket& t2 = ticket("open", person("João Pereira", "+55 21 99123-4567"), ana, 2, 2, 300);
    lines(t2,
          {{'y', 290, "Atendimento aceito por Ana Lima"},
           {'r', 289, "Minha internet caiu de novo 😡"},
           {'s', 288, "Olá, João! Vou verificar a sua conexão agora mesmo."},
           {'r', 12, "Já reiniciei o roteador duas vezes."}},
          ana);
    // lines() marked them all as read; clearing the flag on the last one gives the ticket an
    // unread count of 1.
    t2.messages.back().isRead = false;

    Ticket& t3 = ticket("open", person("", "+55 21 99876-5432"), ana, 1, 1, 500);
    lines(t3, {{'r', 480, "Oi, quero saber do meu pedido 4512"}, {'s', 470, "Vou consultar!"}},
          ana);

    // No contact id at all, which writeTicket turns into a null contact.
    Ticket& t4 = ticket("open", std::nullopt, ana, 2, 4, 700);
    lines(t4,
          {{'y', 690, "Contato removido da agenda"},
           {'r', 685, "Alguém pode me ajudar com a instalação?"}},
          ana);

    Ticket& t5 = ticket("open", person("Luiza Fernandes", "+55 31 98888-1234"), ana, 3, 3, 1500);
    t5.observations = "Boleto de março pago em duplicidade; aguardando estorno.";
    lines(t5,
          {{'r', 1490, "Paguei o boleto duas vezes, como faço para receber de volta?"},
           {'s', 1480, "Vamos solicitar o estorno, Luiza. Leva até 5 dias úteis."},
           {'r', 1470, "Combinado, obrigada!"}},
          ana);

    Ticket& t6 =
        ticket("open", store_.addContact(std::nullopt, "+55 41 99700-1122"), ana, 1, 1, 60 * 26);
    lines(t6, {{'r', 60 * 26, "Boa noite, vocês abrem amanhã?"}}, ana);

    // The colleagues' open tickets, which the demo attendant does not see.
    const struct {
        Id user;
        const char* name;
        const char* phone;
    } others[] = {
        {bruno, "Pedro Santos", "+55 11 97777-0001"},
        {bruno, "Beatriz Souza", "+55 11 97777-0002"},
        {bruno, "Rafael Almeida", "+55 51 97777-0003"},
        {carla, "Camila Carvalho", "+55 61 97777-0004"},
        {carla, "Gustavo Ribeiro", "+55 71 97777-0005"},
        {diego, "Fernanda Gomes", "+55 81 97777-0006"},
        {diego, "Lucas Martins", "+55 85 97777-0007"},
        {eduarda, "Juliana Araújo", "+55 19 97777-0008"},
    };
    int minutes = 200;
    for (const auto& o : others) {
        // Each step of 37 minutes moves the remainder by one, so the sectors run 3, 1, 2, 3 and so
        // on: 200 % 3 is 2, which gives sector 3, and 237 % 3 is 0, which gives sector 1.
        Ticket& t = ticket("open", person(o.name, o.phone), o.user, 1 + minutes % 3, 1, minutes);
        lines(t,
              {{'r', minutes - 5, randomCustomerLine(rng_)},
               {'s', minutes - 10, randomAttendantLine(rng_)}},
              o.user);
        minutes += 37;
    }

    // The queue, in order of arrival, and the waiting tickets.
    Ticket& q1 =
        ticket("queue", person("Thiago Barbosa", "+55 11 96666-1001"), std::nullopt, 1, 1, 45);
    lines(q1,
          {{'y', 45, "Cliente entrou na fila do setor Comercial"},
           {'r', 44, "Olá! Quero fazer um orçamento para 30 licenças."}},
          std::nullopt);
    q1.messages.back().isRead = false;
    Ticket& q2 =
        ticket("queue", person("Patrícia Cardoso", "+55 27 96666-1002"), std::nullopt, 2, 2, 30);
    lines(q2, {{'r', 29, "O sistema está fora do ar desde cedo."}}, std::nullopt);
    // Sector 0 leaves the ticket without a sector, and the empty name leaves only the number to
    // show.
    Ticket& q3 = ticket("queue", person("", "+55 48 96666-1003"), std::nullopt, 0, 4, 20);
    lines(q3, {{'r', 19, "Oi"}, {'r', 18, "Tem alguém aí?"}}, std::nullopt);
    Ticket& q4 =
        ticket("queue", person("Rodrigo Teixeira", "+55 21 96666-1004"), std::nullopt, 3, 3, 10);
    lines(q4, {{'r', 9, "Preciso negociar uma dívida."}}, std::nullopt);
    Ticket& q5 =
        ticket("queue", person("Larissa Moreira", "+55 31 96666-1005"), std::nullopt, 1, 1, 3);
    lines(q5, {{'r', 2, "Vocês entregam em Belo Horizonte?"}}, std::nullopt);

    Ticket& p1 = ticket("pending", person("Felipe Nascimento", "+55 11 95555-2001"), std::nullopt,
                        2, 2, 600);
    lines(p1,
          {{'r', 590, "Mandei o print do erro por e-mail."},
           {'y', 580, "Aguardando retorno do cliente"}},
          std::nullopt);
    Ticket& p2 =
        ticket("pending", person("Aline Lopes", "+55 41 95555-2002"), std::nullopt, 3, 3, 900);
    lines(p2, {{'r', 880, "Vou pedir a nota para o meu contador e retorno."}}, std::nullopt);
    Ticket& p3 = ticket("pending", person("Marcelo Freitas", "+55 51 95555-2003"), std::nullopt, 1,
                        4, 60 * 30);
    lines(p3, {{'r', 60 * 30, "Preciso pensar, depois eu volto a falar."}}, std::nullopt);

    // Closed tickets: the demo attendant's (one rejected with the closing message) and others'.
    Ticket& c1 =
        ticket("closed", person("Vanessa Monteiro", "+55 11 94444-3001"), ana, 1, 1, 60 * 48);
    // The conversation ends with a system line, which the ticket's preview skips: the list shows
    // the attendant's answer before it. That answer and the system line have the same age, so only
    // their order here tells which came first.
    lines(c1,
          {{'r', 60 * 48, "Obrigada, deu tudo certo!"},
           {'s', 60 * 47, "Que ótimo! Conte com a gente."},
           {'y', 60 * 47, "Atendimento concluído por Ana Lima"}},
          ana);
    Ticket& c2 =
        ticket("closed", person("Ricardo Cavalcanti", "+55 21 94444-3002"), ana, 2, 2, 60 * 72);
    lines(c2,
          {{'r', 60 * 72, "Quero comprar, mas só no mês que vem."},
           {'s', 60 * 71, "Seu atendimento foi encerrado. Obrigado pelo contato e até breve!"},
           {'y', 60 * 71, "Atendimento rejeitado por Ana Lima"}},
          ana);
    Ticket& c3 =
        ticket("closed", person("Letícia Gomes", "+55 85 94444-3003"), bruno, 3, 3, 60 * 50);
    lines(c3, {{'r', 60 * 50, "Resolvido, valeu!"}, {'y', 60 * 49, "Atendimento concluído"}},
          bruno);
}

Id Seeder::generatedContact() {
    // Every seventh contact is known by the number only.
    if (++generatedContacts_ % 7 == 0) return store_.addContact(std::nullopt, randomPhone(rng_));
    return store_.addContact(randomPersonName(rng_), randomPhone(rng_));
}

// Makes a ticket between 30 minutes and 20 days old with one to three messages, two minutes apart.
// The third is at most 4 minutes younger than the ticket, so none lies in the future.
void Seeder::generatedTicket(const char* status, std::optional<Id> user) {
    const int age = randomBetween(rng_, 30, 60 * 24 * 20);
    Ticket& t = ticket(status, generatedContact(), user, randomBetween(rng_, 1, 4),
                       randomBetween(rng_, 1, 4), age);
    const int count = randomBetween(rng_, 1, 3);
    for (int i = 0; i < count; ++i) {
        // Without a user there is nobody to answer, so all lines are the customer's. With one, the
        // second line is the reply.
        const bool sent = i % 2 == 1 && user;
        line(t,
             {sent ? 's' : 'r', age - i * 2,
              sent ? randomAttendantLine(rng_) : randomCustomerLine(rng_)},
             user);
    }
}

// Tops the lists up to the sizes asked for and never removes anything. With 100 tickets and the
// hand-written ones in place, Ana's 6 open tickets grow by 94, and with a quarter of 25 the queue
// grows by 20 from 5, the pending list by 22 from 3 and her closed list by 23 from 2. With the
// default of 0 nothing is added.
void Seeder::scale() {
    const Id ana = 1;
    // No user means tickets of any user. This walks the whole store, so it is called once at the
    // start of each loop and n keeps the count from there.
    auto count = [&](const char* status, std::optional<Id> user) {
        int n = 0;
        for (const auto& [id, t] : store_.tickets)
            if (t.status == status && (!user || t.userId == user)) ++n;
        return n;
    };
    const int quarter = options_.tickets / 4;
    for (int n = count("open", ana); n < options_.tickets; ++n) generatedTicket("open", ana);
    for (int n = count("queue", std::nullopt); n < quarter; ++n)
        generatedTicket("queue", std::nullopt);
    for (int n = count("pending", std::nullopt); n < quarter; ++n)
        generatedTicket("pending", std::nullopt);
    for (int n = count("closed", ana); n < quarter; ++n) generatedTicket("closed", ana);
}

// The showcase comes before the other tickets because it must be the demo attendant's first one,
// and scale() comes last because it counts what is already there.
void Seeder::run() {
    addPeople();
    addShowcase();
    addHandWritten();
    scale();
}

}  // namespace

// Meant for a fresh store: the users are appended with fixed ids, so a second call would add the
// same five ids again.
void seedCompany(Store& store, MediaLibrary& media, const Options& options) {
    Seeder(store, media, options).run();
}
