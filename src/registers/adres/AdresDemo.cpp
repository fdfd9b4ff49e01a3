#include "registers/adres/AdresDemo.h"

#include "database/EngineError.h"
#include "registers/adres/TDm_Adres.h"
#include "settings/TDm_System.h"

#include <QDate>

#include <functional>

namespace AdresDemo {

namespace {

struct Address {
    const char *naam;
    const char *zoekcode;
    const char *contactpersoon;
    const char *adres;
    const char *postcode;
    const char *plaats;
    const char *telnr;
    const char *email;
};

const Address customers[] = {
    {"A. Bakker", "BAKKER", "", "Laan van Beek en Royen 14", "3701 AH", "Zeist", "030-6912345", "a.bakker@ziggo.nl"},
    {"J.W. de Vries", "DEVRIES", "", "Soestdijkseweg Zuid 212", "3721 AK", "Bilthoven", "030-2284410", "jwdevries@kpnmail.nl"},
    {"Fam. Jansen", "JANSEN", "", "Kerklaan 8", "3731 GA", "De Bilt", "030-2201877", ""},
    {"M. van den Berg", "VDBERG", "", "Julianalaan 43", "3722 GD", "Bilthoven", "030-2251093", "mvandenberg@gmail.com"},
    {"VvE De Lindenhof", "LINDENHO", "H. Hendriks", "Lindenlaan 2-40", "3705 GR", "Zeist", "030-6956020", "bestuur@vvelindenhof.nl"},
    {"Basisschool De Regenboog", "REGENBOO", "K. Smit", "Merelstraat 21", "3765 BN", "Soest", "035-6014488", "info@regenboogsoest.nl"},
    {"C. Visser", "VISSER", "", "Eemnesserweg 57", "3743 AB", "Baarn", "035-5412306", "c.visser@planet.nl"},
    {"Tandartspraktijk Zeist-West", "TANDARTS", "dr. L. Meijer", "Utrechtseweg 118", "3702 AD", "Zeist", "030-6925511", "praktijk@tandartszeistwest.nl"},
    {"R. Mulder", "MULDER", "", "Burgemeester Grothestraat 9", "3761 CK", "Soest", "035-6023874", ""},
    {"Hotel De Witte Bergen", "WITTEBER", "S. de Graaf", "Amersfoortseweg 250", "3712 BS", "Huis ter Heide", "030-6931200", "receptie@wittebergen.nl"},
    {"E. Dekker", "DEKKER", "", "Prins Hendriklaan 31", "3721 AS", "Bilthoven", "030-2294057", "e.dekker@xs4all.nl"},
    {"Woonstichting Groene Dak", "GROENEDA", "P. Brouwer", "Vrijheidsweg 4", "3812 NT", "Amersfoort", "033-4610780", "beheer@groenedak.nl"},
    {"T. de Boer", "DEBOER", "", "Oranjelaan 66", "3843 AE", "Harderwijk", "0341-412598", "t.deboer@hetnet.nl"},
    {"Kinderdagverblijf Het Nest", "HETNEST", "A. Kok", "Schoolstraat 3", "3981 CD", "Bunnik", "030-6563321", "hetnest@kdvbunnik.nl"},
    {"W. Peters", "PETERS", "", "Dorpsstraat 77", "3941 JK", "Doorn", "0343-412877", ""},
    {"G. Vermeulen", "VERMEULE", "", "Hoofdstraat 140", "3972 LG", "Driebergen-Rijsenburg", "0343-516642", "g.vermeulen@ziggo.nl"},
    {"Camping De Zeven Linden", "ZEVENLIN", "B. Willemsen", "Zevenlindenweg 4", "3945 PP", "Cothen", "0343-561230", "info@zevenlinden.nl"},
    {"F. van Leeuwen", "VLEEUWEN", "", "Molenweg 12", "3991 AD", "Houten", "030-6372104", "fvanleeuwen@gmail.com"},
    {"N. Schouten", "SCHOUTEN", "", "Wilhelminapark 25", "3581 NE", "Utrecht", "030-2517763", "n.schouten@kpnmail.nl"},
    {"Makelaardij Van Dijk", "VANDIJK", "J. van Dijk", "Slotlaan 101", "3701 GC", "Zeist", "030-6989011", "info@vandijkmakelaars.nl"},
    {"H. Bos", "BOS", "", "Beukenlaan 19", "3833 AR", "Leusden", "033-4941752", ""},
    {"Gemeentehuis Bunnik (tuin)", "BUNNIKGM", "afd. Beheer", "Stationsweg 2", "3981 AZ", "Bunnik", "030-6594211", "beheer@bunnik.nl"},
    {"L. Hoekstra", "HOEKSTRA", "", "Vondellaan 8", "3431 BL", "Nieuwegein", "030-6045517", "l.hoekstra@hetnet.nl"},
    {"I. Koster", "KOSTER", "", "Maarsseveensevaart 3", "3601 CA", "Maarssen", "0346-561192", "i.koster@planet.nl"},
    {"Zorgcentrum Bloemendaal", "BLOEMEND", "M. Prins", "Bloemendaalseweg 60", "3781 BA", "Voorthuizen", "0342-473900", "facilitair@zcbloemendaal.nl"},
    {"D. Blom", "BLOM", "", "Eikenlaan 47", "3768 EB", "Soest", "035-6034716", "d.blom@ziggo.nl"},
    {"K. van der Linden", "VDLINDEN", "", "Nachtegaallaan 15", "3723 BL", "Bilthoven", "030-2203388", ""},
    {"Restaurant De Oude Tol", "OUDETOL", "R. Koning", "Tolakkerweg 162", "3739 JT", "Hollandsche Rading", "035-5771420", "info@deoudetol.nl"},
    {"S. Jacobs", "JACOBS", "", "Torenlaan 29", "1211 JA", "Hilversum", "035-6216609", "s.jacobs@gmail.com"},
    {"Advocatenkantoor Smits & Wouters", "SMITSWOU", "mr. E. Wouters", "Maliebaan 51", "3581 CE", "Utrecht", "030-2323880", "kantoor@smitswouters.nl"},
    {"B. de Jong", "DEJONG", "", "Groeneweg 5", "3404 AL", "IJsselstein", "030-6883247", ""},
    {"P. van Wijk", "VANWIJK", "", "Rijnstraat 88", "3441 BW", "Woerden", "0348-412675", "p.vanwijk@kpnmail.nl"},
    {"Sportpark De Vijverberg", "VIJVERBE", "T. Verbeek", "Vijverbergweg 1", "3731 HN", "De Bilt", "030-2207940", "beheer@vijverberg.nl"},
    {"J. Kramer", "KRAMER", "", "Kastanjelaan 10", "3734 AC", "Den Dolder", "030-2294612", "j.kramer@xs4all.nl"},
    {"Y. Postma", "POSTMA", "", "Wagenweg 23", "3904 AM", "Veenendaal", "0318-524731", "y.postma@ziggo.nl"},
    {"Kerkgemeente De Ark", "DEARK", "ds. A. Timmer", "Kerkplein 1", "3701 HB", "Zeist", "030-6914460", "koster@deark-zeist.nl"},
    {"O. Evers", "EVERS", "", "Amersfoortsestraat 36", "3769 AK", "Soesterberg", "0346-352118", ""},
    {"Architectenbureau Lindeboom", "LINDEBOO", "ir. C. Lindeboom", "Emmalaan 12", "3581 HP", "Utrecht", "030-2543099", "studio@lindeboom-arch.nl"},
    {"E. Wolters", "WOLTERS", "", "Steenstraat 4", "3828 CA", "Hoogland", "033-4801377", "e.wolters@hetnet.nl"},
    {"M. Claassen", "CLAASSEN", "", "Rembrandtlaan 71", "3723 BH", "Bilthoven", "030-2281956", "m.claassen@gmail.com"},
};

struct Employee {
    const char *naam;
    const char *zoekcode;
    const char *relnr;
    const char *adres;
    const char *postcode;
    const char *plaats;
    const char *mobiel;
    QDate inDienst;
    QDate geboren;
    double salaris;
    double loonkosten;
    double uurtarief;
};

const Employee employees[] = {
    {"Kees van Rijn", "RIJN", "W01", "Akkerweg 18", "3721 TL", "Bilthoven", "06-21458713", {2004, 3, 1}, {1971, 6, 14}, 3650.00, 38.40, 54.00},
    {"Sander Hofman", "HOFMAN", "W02", "Bosstraat 7", "3731 KA", "De Bilt", "06-38127740", {2011, 8, 15}, {1985, 2, 3}, 3180.00, 34.10, 48.50},
    {"Ruud Veenstra", "VEENSTRA", "W03", "Parkweg 112", "3701 EV", "Zeist", "06-47752019", {2015, 4, 1}, {1990, 11, 27}, 3050.00, 33.25, 48.50},
    {"Ilse de Wit", "DEWIT", "W04", "Schoutenlaan 9", "3761 RC", "Soest", "06-12984466", {2018, 1, 8}, {1994, 8, 9}, 2940.00, 32.60, 48.50},
    {"Bram Kuipers", "KUIPERS", "W05", "Molenstraat 30", "3981 BX", "Bunnik", "06-55410387", {2019, 9, 2}, {1998, 4, 21}, 2780.00, 31.10, 48.50},
    {"Tim Aalbers", "AALBERS", "W06", "Vinkenlaan 3", "3722 AC", "Bilthoven", "06-30217765", {2022, 8, 29}, {2005, 1, 17}, 1450.00, 19.80, 29.50},
    {"Gerrit Vos", "VOS", "W07", "Driebergseweg 44", "3708 JD", "Zeist", "06-24410972", {2008, 5, 19}, {1968, 12, 2}, 3820.00, 41.75, 57.50},
    {"Anouk Meijer", "AMEIJER", "W08", "Jachtlaan 26", "3741 AW", "Baarn", "06-41833051", {2013, 2, 4}, {1982, 7, 30}, 4100.00, 44.20, 62.00},
};

struct Supplier {
    const char *naam;
    const char *zoekcode;
    const char *relnr;
    const char *contactpersoon;
    const char *adres;
    const char *postcode;
    const char *plaats;
    const char *telnr;
    const char *email;
    int group;  // index into supplierGroups; -1 for none
};

const char *const supplierGroups[] = {"Kwekerijen", "Bestratingsmateriaal", "Machines en materieel"};

const Supplier suppliers[] = {
    {"Boomkwekerij Van den Oever", "OEVER", "L01", "R. van den Oever", "Kwekerijweg 40", "5301 KA", "Zaltbommel", "0418-512744", "verkoop@vandenoever.nl", 0},
    {"Vaste Plantenkwekerij De Hessenhof", "HESSENHO", "L02", "M. Pieters", "Hessenweg 41", "6718 TC", "Ede", "0318-617334", "bestel@hessenhof.nl", 0},
    {"Haagplantsoen Boskoop", "BOSKOOP", "L03", "J. Hoogendoorn", "Reijerskoop 305", "2771 BK", "Boskoop", "0172-213620", "info@haagplantsoen.nl", 0},
    {"Rozenkwekerij Rijnbeek", "RIJNBEEK", "L04", "A. Rijnbeek", "Kapelweg 2", "3465 JH", "Driebruggen", "0348-501287", "rozen@rijnbeek.nl", 0},
    {"Bestrating Groothandel Midden", "BGMIDDEN", "L05", "E. Hak", "Nijverheidsweg 21", "3433 NP", "Nieuwegein", "030-6035500", "orders@bgmidden.nl", 1},
    {"Natuursteen Import Utrecht", "NATUURST", "L06", "P. Verhoef", "Cartesiusweg 90", "3534 BD", "Utrecht", "030-2445918", "verkoop@natuursteen-utrecht.nl", 1},
    {"Zand- en Grindhandel De Eem", "DEEEM", "L07", "G. Lam", "Havenweg 8", "3751 LP", "Bunschoten-Spakenburg", "033-2982410", "info@zandgrinddeeem.nl", 1},
    {"Tuinmachines Centrum Zeist", "TMCZEIST", "L08", "W. Bouwman", "Industrieweg 15", "3704 HK", "Zeist", "030-6950612", "service@tmczeist.nl", 2},
    {"Verhuur Bouwmaterieel Holland", "VBHOLLAN", "L09", "K. Sloot", "Ravenswade 54", "3439 LD", "Nieuwegein", "030-6049955", "verhuur@vbholland.nl", 2},
    {"Gereedschapshandel Midden-Nederland", "GEREEDSC", "L10", "D. Roos", "Amsterdamsestraatweg 480", "3553 EL", "Utrecht", "030-2423177", "winkel@gereedschapmidden.nl", 2},
};

const Supplier subcontractors[] = {
    {"Grondverzet Van Dam B.V.", "VANDAM", "D01", "H. van Dam", "Lageweg 11", "3951 AA", "Maarn", "0343-441812", "planning@grondverzetvandam.nl", -1},
    {"Bestratingsbedrijf Kok", "KOKBESTR", "D02", "F. Kok", "Industrieweg 7", "3762 EK", "Soest", "035-6020547", "info@kokbestrating.nl", -1},
    {"Boomverzorging De Eik", "DEEIK", "D03", "L. Eikelenboom", "Bosweg 3", "3956 NA", "Leersum", "0343-453390", "werk@boomverzorgingdeeik.nl", -1},
    {"Hekwerk Utrecht", "HEKWERK", "D04", "S. Barendse", "Atoomweg 60", "3542 AB", "Utrecht", "030-2410722", "offerte@hekwerkutrecht.nl", -1},
    {"Tuinverlichting Lichtpunt", "LICHTPNT", "D05", "M. Zwart", "Ampèrestraat 19", "3861 NC", "Nijkerk", "033-2457718", "info@lichtpunt-tuin.nl", -1},
};

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

void setAddress(Table &table, const char *naam, const char *zoekcode, const char *adres, const char *postcode,
                const char *plaats)
{
    table.setValue(QStringLiteral("Naam"), text(naam));
    table.setValue(QStringLiteral("Zoekcode"), text(zoekcode));
    table.setValue(QStringLiteral("Adres"), text(adres));
    table.setValue(QStringLiteral("Postcode"), text(postcode));
    table.setValue(QStringLiteral("Plaats"), text(plaats));
    table.setValue(QStringLiteral("Landcode"), QStringLiteral("NL"));
}

// A failure leaves the table browsing and unchanged.
void inTransaction(Table &table, const std::function<void()> &work)
{
    try {
        table.transaction(work);
    } catch (...) {
        table.cancel();
        table.refresh();
        throw;
    }
}

void fillSuppliers(Table &view, const Supplier *begin, const Supplier *end, const QList<qint64> &groups)
{
    inTransaction(view, [&] {
        for (const Supplier *s = begin; s != end; ++s) {
            view.append();
            setAddress(view, s->naam, s->zoekcode, s->adres, s->postcode, s->plaats);
            view.setValue(QStringLiteral("Relnr"), text(s->relnr));
            view.setValue(QStringLiteral("Contactpersoon"), text(s->contactpersoon));
            view.setValue(QStringLiteral("Telnr"), text(s->telnr));
            view.setValue(QStringLiteral("eMail"), text(s->email));
            if (s->group >= 0)
                view.setValue(QStringLiteral("RelatieType"), groups.at(s->group));
            view.post();
        }
    });
}

} // namespace

Summary fill(TDm_Adres &module)
{
    if (!module.isReady())
        throw EngineError(EngineError::NotFound, QStringLiteral("De adresbestanden kunnen niet geopend worden."));

    Summary summary;
    // Customers take their numbers from the settings record: both files in one transaction.
    Table &customers = module.wwTable_Klanten;
    inTransaction(module.system().wwTable_System, [&] {
        inTransaction(customers, [&] {
            for (const Address &c : AdresDemo::customers) {
                customers.append();
                setAddress(customers, c.naam, c.zoekcode, c.adres, c.postcode, c.plaats);
                customers.setValue(QStringLiteral("Contactpersoon"), text(c.contactpersoon));
                customers.setValue(QStringLiteral("Telnr"), text(c.telnr));
                customers.setValue(QStringLiteral("eMail"), text(c.email));
                customers.post();
                ++summary.customers;
            }
        });
    });

    Table &staff = module.wwTable_Werknemers;
    inTransaction(staff, [&] {
        for (const Employee &e : employees) {
            staff.append();
            setAddress(staff, e.naam, e.zoekcode, e.adres, e.postcode, e.plaats);
            staff.setValue(QStringLiteral("Relnr"), text(e.relnr));
            staff.setValue(QStringLiteral("Mobiel"), text(e.mobiel));
            staff.setValue(QStringLiteral("DatumInDienst"), e.inDienst);
            staff.setValue(QStringLiteral("GeboorteDatum"), e.geboren);
            staff.setValue(QStringLiteral("Salaris"), e.salaris);
            staff.setValue(QStringLiteral("Loonkosten"), e.loonkosten);
            staff.setValue(QStringLiteral("UurTarief"), e.uurtarief);
            staff.post();
            ++summary.employees;
        }
    });

    QList<qint64> groups;
    Table &groupTable = module.wwTable_LevGrp;
    inTransaction(groupTable, [&] {
        for (const char *group : supplierGroups) {
            groupTable.append();
            groupTable.setValue(QStringLiteral("Omschrijving"), text(group));
            groupTable.post();
            groups << groupTable.value(QStringLiteral("RelatieType")).toLongLong();
        }
    });
    summary.supplierGroups = int(groups.size());

    fillSuppliers(module.wwTable_Leverancier, std::begin(suppliers), std::end(suppliers), groups);
    summary.suppliers = int(std::size(suppliers));
    fillSuppliers(module.wwTable_Derden, std::begin(subcontractors), std::end(subcontractors), groups);
    summary.subcontractors = int(std::size(subcontractors));
    module.wwTable_Leverancier.refresh();
    module.wwTable_Derden.refresh();
    return summary;
}

} // namespace AdresDemo
