/*
 * Makes vacancies from fixed tables by arithmetic on the index alone, and gives the row that
 * should be read back from a card built on one. DemoCatalogue walks the tables with remainders of
 * different periods, so rows vary and some have no salary, no contact name or no separate duties
 * field. DutiesHtml and ExpectedRowValues are a pair: the first puts a semicolon and a line feed
 * between duties, the second expects a comma for each of the two, so a change in one needs the
 * same change in the other. Adding a table row changes which entries later vacancies get.
 */
#include "page_builder.h"

#include <array>

namespace kadrum::pages {
namespace {

// The slug goes into the card path through QLatin1String, so it has to stay plain ASCII. All five
// duties must be given: a shorter list would leave null pointers, and the rotation in
// DemoCatalogue reaches every slot.
struct Profession {
    const char16_t* title;
    const char* slug;
    std::array<const char16_t*, 5> duties;
};

// Realistic professions with their usual duties; a vacancy takes 3 to 5 of them.
const std::array<Profession, 12> kProfessions{{
    {u"Кладовщик",
     "kladovshhik",
     {u"приёмка и отгрузка товара", u"учёт товара в складской программе", u"комплектация заказов",
      u"проведение инвентаризаций", u"поддержание порядка на складе"}},
    {u"Продавец-консультант",
     "prodavec-konsultant",
     {u"консультирование покупателей", u"выкладка товара по планограмме", u"работа на кассе", u"приёмка товара",
      u"оформление ценников"}},
    {u"Водитель категории C",
     "voditel-kategorii-c",
     {u"доставка грузов по городу и области", u"контроль погрузки и разгрузки", u"ведение путевой документации",
      u"ежедневный осмотр автомобиля", u"работа с экспедитором"}},
    {u"Бухгалтер",
     "buhgalter",
     {u"ведение первичной документации", u"расчёт заработной платы", u"сверка с контрагентами",
      u"подготовка отчётности", u"работа с банком-клиентом"}},
    {u"Менеджер по продажам",
     "menedzher-po-prodazham",
     {u"поиск и привлечение новых клиентов", u"ведение переговоров", u"заключение договоров",
      u"контроль дебиторской задолженности", u"ведение клиентской базы в CRM"}},
    {u"Повар",
     "povar",
     {u"приготовление блюд по технологическим картам", u"заготовка полуфабрикатов", u"соблюдение санитарных норм",
      u"контроль сроков годности продуктов", u"уборка рабочего места"}},
    {u"Электромонтажник",
     "elektromontazhnik",
     {u"монтаж кабельных линий", u"сборка и подключение щитов", u"прокладка кабеля в лотках", u"работа по чертежам",
      u"пусконаладочные работы"}},
    {u"Медицинская сестра",
     "medicinskaya-sestra",
     {u"выполнение назначений врача", u"забор крови на анализы", u"ведение медицинской документации",
      u"уход за пациентами", u"учёт лекарственных средств"}},
    {u"Оператор call-центра",
     "operator-call-centra",
     {u"приём входящих звонков", u"консультирование клиентов по услугам", u"оформление заявок",
      u"работа с возражениями", u"ведение отчётности по звонкам"}},
    {u"Сварщик",
     "svarshhik",
     {u"сварка металлоконструкций", u"резка металла", u"работа по чертежам", u"контроль качества швов",
      u"подготовка кромок под сварку"}},
    {u"Администратор салона",
     "administrator-salona",
     {u"встреча и запись клиентов", u"ведение кассы", u"контроль расписания мастеров", u"продажа косметики",
      u"поддержание порядка в зале"}},
    {u"Грузчик",
     "gruzchik",
     {u"погрузка и разгрузка машин", u"перемещение товара по складу", u"сборка заказов", u"упаковка товара",
      u"работа с ручной тележкой"}},
}};

// Guillemets stand where a double quote would break the rule kept for DemoVacancy::company.
// HtmlText later writes them as named entities on the search page.
const std::array<const char16_t*, 10> kCompanies{
    u"ООО «Северный путь»",
    u"АО «Волжская логистика»",
    u"ИП Кузнецова М. В.",
    u"ООО «ТехноСтрой-М»",
    u"Сеть магазинов «Дом и сад»",
    u"ООО «Уральские пекарни»",
    u"ГБУЗ «Городская больница № 12»",
    u"ООО «Связь-Сервис»",
    u"ООО «Металлпрофиль Юг»",
    u"Салон красоты «Лаванда»",
};

// Indexed by the vacancy number modulo the table size; vacancies without a name entry skip their
// turn.
const std::array<const char16_t*, 8> kContactNames{
    u"Отдел кадров",      u"Анна Сергеевна",   u"Ольга Викторовна Смирнова", u"Игорь Петрович",
    u"Марина Николаевна", u"Служба персонала", u"Дмитрий Алексеевич",        u"Елена Юрьевна Белова",
};

// Spreads seeds over nine-digit numbers: the remainder is below 900000000, so with the base added
// there are always nine digits to cut into 2, 3, 2 and 2. Seed 1 gives 100007919 and so "8 910
// 000-79-19". Seeds from 0 to 271181 keep the product within a 32-bit int.
QString Phone(int seed)
{
    const int digits = 100000000 + (seed * 7919) % 900000000;  // 9 digits after "8 9"
    const QString d = QString::number(digits);
    return QStringLiteral("8 9%1 %2-%3-%4").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 2), d.mid(7, 2));
}

// Duties as the board's editor writes them: headed lists, one item per line.
QString DutiesHtml(const QStringList& items)
{
    QString html = QStringLiteral("<p><b>Обязанности:</b></p><ul>");
    // Two items "a" and "b" become "a;" and "b." with a line feed between the list entries and
    // none after the last. An empty list leaves the heading with an empty list under it.
    for (int i = 0; i < items.size(); ++i) {
        html +=
            QStringLiteral("<li>") + items.at(i) + QChar(i + 1 < items.size() ? u';' : u'.') + QStringLiteral("</li>");
        if (i + 1 < items.size()) html += u'\n';
    }
    html += QStringLiteral(
        "</ul>\n<p><b>Требования:</b></p><ul><li>опыт работы от года;</li>\n<li>ответственность и "
        "пунктуальность.</li></ul>\n<p><b>Условия:</b></p><ul><li>официальное оформление по ТК РФ;</li>\n"
        "<li>график 5/2, с 9:00 до 18:00;</li>\n<li>выплаты два раза в месяц.</li></ul>");
    return html;
}

}  // namespace

// A count of zero or less gives an empty list. Nothing but the index enters the arithmetic, so a
// longer catalogue begins with the same vacancies as a shorter one.
QList<DemoVacancy> DemoCatalogue(int count)
{
    QList<DemoVacancy> catalogue;
    for (int i = 0; i < count; ++i) {
        const Profession& profession = kProfessions[i % kProfessions.size()];
        DemoVacancy v;
        v.id = QString::number(46012345 + i * 37);
        v.path = QStringLiteral("/vakansii/%1-%2.html").arg(QLatin1String(profession.slug), v.id);
        v.title = QString::fromUtf16(profession.title);
        // The step of 3 shares no factor with the 10 companies, so all ten are used before one
        // repeats: indexes 1, 4, 7, 0 and so on. With 12 professions, a pair of profession and
        // company comes back after 60 vacancies.
        v.company = QString::fromUtf16(kCompanies[(i * 3 + 1) % kCompanies.size()]);
        // Whole thousands from 30000 to 90000: index 0 gives 30000, index 1 gives 80000 as 7919 %
        // 61 is 50. Every ninth vacancy keeps an empty salary.
        if (i % 9 != 8) v.salary = QString::number(30000 + (i * 7919) % 61 * 1000);

        // Three, four or five duties in turn, starting at a different one each time and wrapping
        // round. Index 4 takes four of them: slots 4, 0, 1 and 2. The count never exceeds the five
        // slots, so no duty repeats, and it is never zero, which first() below relies on.
        const int itemCount = 3 + i % 3;
        for (int k = 0; k < itemCount; ++k)
            v.dutyItems << QString::fromUtf16(profession.duties[(i + k) % profession.duties.size()]);
        v.dutiesHtml = DutiesHtml(v.dutyItems);
        // Some employers fill the separate duties field; the board then sends it as entered.
        if (i % 4 == 3)
            v.dutiesField = QStringLiteral("<p>%1.</p>\n<p>Подробности на собеседовании.</p>").arg(v.dutyItems.first());

        // Each vacancy owns two ids, an even one for the name and the next odd one for the phone,
        // so ids stay unique across the catalogue even where the name is left out.
        const QString contactBase = QString::number(7000 + i * 2);
        if (i % 5 != 4)
            v.contacts << DemoContact{contactBase, QStringLiteral("name"),
                                      QString::fromUtf16(kContactNames[i % kContactNames.size()])};
        v.contacts << DemoContact{QString::number(7001 + i * 2), QStringLiteral("phone"), Phone(i + 1)};
        catalogue << v;
    }
    return catalogue;
}

QStringList ExpectedRowValues(const DemoVacancy& vacancy, const QString& cardUrl, bool withContacts)
{
    // The full text's duty list comes out as its items, each ";" and each line feed made a comma.
    QString duties = vacancy.dutiesField;
    // A filled dutiesField wins and is returned as it stands, tags included. Otherwise the items
    // "a" and "b" give "a,,b.": one comma for the semicolon, one for the line feed, and the full
    // stop that DutiesHtml puts after the last item.
    if (duties.isEmpty() && !vacancy.dutyItems.isEmpty()) duties = vacancy.dutyItems.join(QStringLiteral(",,")) + u'.';

    // Both stay empty without contacts, yet keep their places, so the row has seven values in
    // every case.
    QString name;
    QString phone;
    if (withContacts) {
        for (const DemoContact& contact : vacancy.contacts) {
            if (contact.type == u"name") name = contact.value;
            if (contact.type == u"phone") phone = contact.value;
        }
    }
    return {cardUrl, vacancy.title, vacancy.company, duties, vacancy.salary, name, phone};
}

}  // namespace kadrum::pages
