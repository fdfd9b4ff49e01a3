#include "registers/artik/ArtikDemo.h"

#include "core/Money.h"
#include "database/Table.h"
#include "registers/artik/TDm_Artik.h"
#include "settings/TDm_System.h"

#include <QDate>


namespace {

struct Group {
    const char *name;
    double margin;
};

const Group groups[] = {
    {"Bomen", 30},          {"Heesters", 35},         {"Vaste planten", 40},        {"Hagen", 30},
    {"Rozen", 35},          {"Betonbestrating", 20},  {"Natuursteen", 25},          {"Grond en zand", 15},
    {"Grind en split", 15}, {"Hout en schuttingen", 25}, {"Bemesting en bodemverbetering", 30},
    {"Drainage en riolering", 20},
};

struct Plant {
    const char *name;
    const char *kind;
    const char *colour;
    const char *flowering;
    const char *height;
    double price;  // purchase price of the smallest size
};

const Plant trees[] = {
    {"Acer campestre", "Veldesdoorn", "geel", "april-mei", "10-12 m", 38.50},
    {"Amelanchier lamarckii", "Krentenboom", "wit", "april", "6-8 m", 42.00},
    {"Betula utilis 'Doorenbos'", "Berk", "geel", "april", "12-15 m", 47.50},
    {"Carpinus betulus", "Haagbeuk", "groen", "mei", "15-20 m", 36.00},
    {"Crataegus monogyna", "Meidoorn", "wit", "mei-juni", "6-8 m", 33.50},
    {"Fraxinus ornata", "Pluimes", "wit", "mei-juni", "8-10 m", 44.00},
    {"Liquidambar styraciflua", "Amberboom", "rood", "mei", "15-20 m", 55.00},
    {"Malus 'Evereste'", "Sierappel", "wit", "april-mei", "4-6 m", 39.50},
    {"Prunus avium 'Plena'", "Sierkers", "wit", "april", "8-10 m", 41.00},
    {"Quercus robur", "Zomereik", "groen", "mei", "20-25 m", 52.50},
    {"Sorbus aucuparia", "Lijsterbes", "wit", "mei-juni", "8-10 m", 34.00},
    {"Tilia cordata 'Greenspire'", "Linde", "geel", "juni-juli", "15-20 m", 46.00},
};
const char *const treeSizes[] = {"8-10", "10-12", "12-14", "14-16"};

const Plant shrubs[] = {
    {"Buddleja davidii", "Vlinderstruik", "paars", "juli-september", "2-3 m", 4.20},
    {"Cornus alba 'Sibirica'", "Kornoelje", "wit", "mei-juni", "2-3 m", 3.90},
    {"Hydrangea macrophylla", "Hortensia", "blauw", "juli-september", "1-1,5 m", 6.50},
    {"Hydrangea paniculata 'Limelight'", "Pluimhortensia", "wit", "augustus-oktober", "1,5-2 m", 7.25},
    {"Philadelphus 'Virginal'", "Boerenjasmijn", "wit", "juni", "2-3 m", 4.60},
    {"Viburnum opulus", "Gelderse roos", "wit", "mei-juni", "3-4 m", 4.10},
    {"Weigela florida", "Weigelia", "roze", "mei-juni", "1,5-2 m", 3.80},
    {"Spiraea japonica 'Anthony Waterer'", "Spirea", "roze", "juni-augustus", "0,5-1 m", 2.95},
    {"Pieris japonica", "Rotsheide", "wit", "maart-april", "1-1,5 m", 7.80},
    {"Skimmia japonica 'Rubella'", "Skimmia", "rood", "maart-april", "0,5-1 m", 6.20},
    {"Rhododendron 'Cunningham's White'", "Rododendron", "wit", "mei", "1,5-2 m", 9.50},
    {"Potentilla fruticosa 'Abbotswood'", "Ganzerik", "wit", "juni-september", "0,5-1 m", 2.80},
};
const char *const shrubSizes[] = {"C2", "C3", "C5", "C10"};

const Plant perennials[] = {
    {"Alchemilla mollis", "Vrouwenmantel", "geel", "juni-juli", "30-40 cm", 1.45},
    {"Anemone hupehensis 'September Charm'", "Herfstanemoon", "roze", "augustus-oktober", "60-80 cm", 1.85},
    {"Aster novae-angliae", "Herfstaster", "paars", "september-oktober", "100-120 cm", 1.65},
    {"Echinacea purpurea", "Zonnehoed", "roze", "juli-september", "60-80 cm", 1.95},
    {"Geranium 'Rozanne'", "Ooievaarsbek", "blauw", "juni-oktober", "30-40 cm", 2.40},
    {"Hemerocallis 'Stella de Oro'", "Daglelie", "geel", "juni-augustus", "30-40 cm", 1.90},
    {"Hosta 'Francee'", "Hartlelie", "wit", "juli-augustus", "40-60 cm", 2.10},
    {"Lavandula angustifolia 'Hidcote'", "Lavendel", "paars", "juni-augustus", "30-40 cm", 1.55},
    {"Nepeta faassenii", "Kattenkruid", "blauw", "mei-september", "30-40 cm", 1.50},
    {"Persicaria amplexicaulis", "Duizendknoop", "rood", "juli-oktober", "80-100 cm", 1.80},
    {"Rudbeckia fulgida 'Goldsturm'", "Zonnehoed", "geel", "augustus-oktober", "60-80 cm", 1.60},
    {"Salvia nemorosa 'Caradonna'", "Salie", "paars", "juni-september", "40-60 cm", 1.70},
    {"Sedum 'Herbstfreude'", "Hemelsleutel", "roze", "augustus-oktober", "40-60 cm", 1.45},
    {"Stachys byzantina", "Ezelsoor", "roze", "juni-juli", "30-40 cm", 1.35},
    {"Verbena bonariensis", "IJzerhard", "paars", "juli-oktober", "100-120 cm", 1.40},
    {"Astilbe arendsii", "Pluimspirea", "roze", "juni-juli", "60-80 cm", 1.75},
    {"Helleborus orientalis", "Kerstroos", "wit", "februari-april", "30-40 cm", 3.20},
    {"Iris sibirica", "Siberische lis", "blauw", "mei-juni", "60-80 cm", 1.85},
    {"Phlox paniculata", "Vlambloem", "roze", "juli-september", "80-100 cm", 1.90},
    {"Heuchera 'Palace Purple'", "Purperklokje", "rood", "juni-juli", "30-40 cm", 2.30},
};
const char *const perennialSizes[] = {"P9", "P11", "C2"};

const Plant hedges[] = {
    {"Buxus sempervirens", "Buxus", "groen", "april", "0,5-1 m", 1.95},
    {"Carpinus betulus", "Haagbeuk", "groen", "mei", "1,5-2 m", 1.60},
    {"Fagus sylvatica", "Beuk", "groen", "mei", "1,5-2 m", 1.85},
    {"Ligustrum ovalifolium", "Liguster", "wit", "juli", "1-1,5 m", 1.10},
    {"Taxus baccata", "Taxus", "groen", "maart", "1-1,5 m", 6.80},
    {"Thuja occidentalis 'Brabant'", "Levensboom", "groen", "april", "1,5-2 m", 4.30},
    {"Ilex crenata", "Japanse hulst", "groen", "juni", "0,5-1 m", 3.40},
    {"Prunus laurocerasus 'Novita'", "Laurierkers", "wit", "mei", "1-1,5 m", 3.95},
};
const char *const hedgeSizes[] = {"40-60", "60-80", "80-100", "100-125", "125-150"};

const Plant roses[] = {
    {"Rosa 'The Fairy'", "Bodembedekkende roos", "roze", "juni-oktober", "40-60 cm", 3.10},
    {"Rosa 'Bonica'", "Struikroos", "roze", "juni-oktober", "60-80 cm", 3.25},
    {"Rosa 'Iceberg'", "Trosroos", "wit", "juni-oktober", "80-100 cm", 3.40},
    {"Rosa 'Gertrude Jekyll'", "Engelse roos", "roze", "juni-september", "100-120 cm", 7.90},
    {"Rosa 'New Dawn'", "Klimroos", "roze", "juni-oktober", "2-3 m", 6.75},
    {"Rosa rugosa", "Rimpelroos", "rood", "juni-september", "1-1,5 m", 1.95},
    {"Rosa 'Westerland'", "Struikroos", "oranje", "juni-oktober", "1,5-2 m", 4.60},
    {"Rosa 'Red Eden'", "Klimroos", "rood", "juni-september", "2-3 m", 7.20},
};
const char *const roseSizes[] = {"wortelgoed", "C3", "C5"};

struct Material {
    const char *name;
    const char *unit;
    double price;
    const char *supplier;  // search code of the demo supplier
};

const Material concrete[] = {
    {"Betonklinker 21x10,5x8 cm", "m2", 11.40, "BGMIDDEN"},
    {"Betontegel 30x30x4,5 cm", "m2", 8.90, "BGMIDDEN"},
    {"Betontegel 40x40x5 cm", "m2", 10.20, "BGMIDDEN"},
    {"Betontegel 60x60x5 cm met facet", "m2", 17.80, "BGMIDDEN"},
    {"Trottoirband 30x30x100 cm", "st", 12.60, "BGMIDDEN"},
    {"Opsluitband 6x20x100 cm", "st", 3.45, "BGMIDDEN"},
    {"Kantopsluiting 5x15x100 cm", "st", 2.40, "BGMIDDEN"},
    {"Grasbetontegel 60x40x12 cm", "m2", 19.50, "BGMIDDEN"},
    {"Stapelblok 60x15x15 cm", "st", 6.75, "BGMIDDEN"},
    {"Waalformaat betonsteen", "m2", 14.90, "BGMIDDEN"},
};
const char *const concreteColours[] = {"grijs", "antraciet", "rood", "zwart", "bruin/zwart gevlamd"};

const Material stone[] = {
    {"Basalt kinderkopjes 15x15 cm", "m2", 54.00, "NATUURST"},
    {"Graniet tegel 60x40x3 cm", "m2", 39.50, "NATUURST"},
    {"Graniet kassei 14x20 cm", "m2", 46.00, "NATUURST"},
    {"Blauwe hardsteen 60x60x3 cm", "m2", 72.00, "NATUURST"},
    {"Porfier klinker 14x14 cm", "m2", 48.50, "NATUURST"},
    {"Leisteen flagstones", "m2", 36.00, "NATUURST"},
    {"Travertin tegel 60x40x3 cm", "m2", 58.00, "NATUURST"},
    {"Zandsteen traptrede 100x35x15 cm", "st", 89.00, "NATUURST"},
};
const char *const stoneFinishes[] = {"gezaagd", "gevlamd", "getrommeld", "gezoet"};

const Material soil[] = {
    {"Tuinaarde gezeefd", "m3", 24.50, "DEEEM"},
    {"Bomengrond", "m3", 36.00, "DEEEM"},
    {"Teelaarde", "m3", 19.80, "DEEEM"},
    {"Ophoogzand", "m3", 12.50, "DEEEM"},
    {"Straatzand", "m3", 16.90, "DEEEM"},
    {"Brekerzand", "m3", 18.40, "DEEEM"},
    {"Metselzand", "m3", 21.00, "DEEEM"},
    {"Zand-cementmengsel 1:6", "m3", 58.00, "DEEEM"},
    {"Bomenzand", "m3", 27.50, "DEEEM"},
    {"Worteldoek 100 g/m2", "m2", 0.85, "DEEEM"},
};
// How bulk goods are delivered; each packing has the unit it is sold by and a price factor
// against the material's price per unit.
struct Packing {
    const char *text;
    const char *unit;
    double factor;
};
const Packing bulkPackings[] = {{"los gestort", "m3", 1.0}, {"big bag 1 m3", "st", 1.2}, {"zak 40 ltr", "zak", 0.06}};
const Packing bagPackings[] = {{"20 kg", "zak", 1.0}, {"40 ltr", "zak", 1.1}};

const Material gravel[] = {
    {"Grind 8-16 mm", "ton", 34.00, "DEEEM"},
    {"Grind 16-32 mm", "ton", 36.50, "DEEEM"},
    {"Split graniet 8-16 mm", "ton", 52.00, "DEEEM"},
    {"Split basalt 2-5 mm", "ton", 49.50, "DEEEM"},
    {"Menggranulaat 0-31,5 mm", "ton", 14.80, "DEEEM"},
    {"Betongranulaat 0-31,5 mm", "ton", 12.90, "DEEEM"},
    {"Schelpen", "m3", 38.00, "DEEEM"},
    {"Grindkorf 100x30x50 cm", "st", 74.00, "DEEEM"},
};

const Material timber[] = {
    {"Grenen paal geïmpregneerd 7x7x250 cm", "st", 6.40, "GEREEDSC"},
    {"Grenen paal geïmpregneerd 9x9x270 cm", "st", 9.80, "GEREEDSC"},
    {"Hardhouten paal 9x9x275 cm", "st", 24.50, "GEREEDSC"},
    {"Schuttingscherm grenen 180x180 cm", "st", 42.00, "GEREEDSC"},
    {"Schuttingscherm lariks 180x180 cm", "st", 68.00, "GEREEDSC"},
    {"Tuinplank douglas 2,2x20x400 cm", "st", 11.20, "GEREEDSC"},
    {"Vlonderplank hardhout 2,1x14,5x305 cm", "st", 17.90, "GEREEDSC"},
    {"Vlonderplank composiet 2,3x14x400 cm", "st", 29.50, "GEREEDSC"},
    {"Damwandplank 1,5x14x200 cm", "st", 4.95, "GEREEDSC"},
    {"Beschoeiingsplank 2x20x300 cm", "st", 8.60, "GEREEDSC"},
    {"Tuinpoort grenen 100x180 cm", "st", 129.00, "GEREEDSC"},
    {"Pergola ligger 7x20x400 cm", "st", 34.00, "GEREEDSC"},
};
const char *const timberFinishes[] = {"onbehandeld", "groen geïmpregneerd", "zwart gespoten"};

const Material fertiliser[] = {
    {"Koemestkorrels", "zak", 12.40, "OEVER"},
    {"Compost gecertificeerd", "m3", 29.00, "DEEEM"},
    {"Boomschors 10-40 mm", "m3", 42.00, "DEEEM"},
    {"Cacaodoppen", "m3", 64.00, "DEEEM"},
    {"Tuinkalk", "zak", 8.90, "OEVER"},
    {"Gazonmest organisch", "zak", 24.50, "OEVER"},
    {"Graszaad sport en spel", "kg", 6.80, "OEVER"},
    {"Graszaad schaduw", "kg", 8.20, "OEVER"},
    {"Graszoden", "m2", 3.10, "OEVER"},
    {"Vaste plantenmest", "zak", 14.60, "HESSENHO"},
};

const Material drainage[] = {
    {"Drainagebuis PVC 60 mm met kokos", "m1", 1.45, "BGMIDDEN"},
    {"Drainagebuis PVC 80 mm met kokos", "m1", 1.95, "BGMIDDEN"},
    {"Rioolbuis PVC 110 mm SN4", "m1", 4.80, "BGMIDDEN"},
    {"Rioolbuis PVC 125 mm SN4", "m1", 6.10, "BGMIDDEN"},
    {"Bocht PVC 110 mm 45 graden", "st", 3.20, "BGMIDDEN"},
    {"T-stuk PVC 110 mm", "st", 5.40, "BGMIDDEN"},
    {"Straatkolk 40x40 cm", "st", 38.00, "BGMIDDEN"},
    {"Lijngoot 100 cm met rooster", "st", 44.50, "BGMIDDEN"},
    {"Infiltratiekrat 100x50x40 cm", "st", 62.00, "BGMIDDEN"},
    {"Putdeksel gietijzer 40x40 cm", "st", 49.00, "BGMIDDEN"},
};
const char *const drainageGrades[] = {"standaard", "zwaar verkeer"};

const char *const colours[] = {"wit", "geel", "oranje", "rood", "roze", "paars", "blauw", "groen"};
const char *const heights[] = {"30-40 cm", "40-60 cm", "60-80 cm", "80-100 cm", "100-120 cm", "0,5-1 m",
                               "1-1,5 m", "1,5-2 m", "2-3 m", "3-4 m", "4-6 m", "6-8 m", "8-10 m",
                               "10-12 m", "12-15 m", "15-20 m", "20-25 m"};
const char *const floweringTimes[] = {"februari-april", "maart", "maart-april", "april", "april-mei", "mei",
                                      "mei-juni", "juni", "juni-juli", "juni-augustus", "juli", "juli-september"};

class Writer {
public:
    explicit Writer(TDm_Artik &module) : m_module(module), m_articles(module.wwTable_ArtHulp) {}

    void setGroup(qint64 id, const QString &prefix)
    {
        m_group = id;
        m_prefix = prefix;
        m_number = 0;
    }

    qint64 unit(const char *abbreviation) const
    {
        return m_module.system().wwTable_Eh.lookup(QStringLiteral("EhAfkorting"), {QLatin1String(abbreviation)},
                                                   QStringLiteral("EenheidId")).toLongLong();
    }

    QVariant supplier(const char *searchCode) const
    {
        return m_module.wwTable_LevHulp.lookup(QStringLiteral("Zoekcode"), {QLatin1String(searchCode)},
                                               QStringLiteral("AdresId"));
    }

    void add(const QString &description, const char *unitName, double purchase, const QVariant &supplierId,
             double stock, const Plant *plant = nullptr, const QString &size = {})
    {
        const double margin = m_margin;
        ++m_number;
        m_articles.append();
        m_articles.setValue(QStringLiteral("Artikelnr"), QString(m_prefix + QString::number(m_number * 10).rightJustified(4, u'0')));
        m_articles.setValue(QStringLiteral("OmschrijvingLang"), description);
        m_articles.setValue(QStringLiteral("Omschrijving"), description.left(50));
        m_articles.setValue(QStringLiteral("Eenheid"), unit(unitName));
        m_articles.setValue(QStringLiteral("OpslagCode"), m_group);
        m_articles.setValue(QStringLiteral("Inkoop"), Money::round(purchase));
        m_articles.setValue(QStringLiteral("Verkoop"), Money::round(Money::round(purchase) * (100 + margin) * 0.01));
        m_articles.setValue(QStringLiteral("Voorraad"), stock);
        m_articles.setValue(QStringLiteral("MinVoorraad"), stock > 0 ? 5.0 : 0.0);
        m_articles.setValue(QStringLiteral("BtwCode"), plant ? QStringLiteral("L") : QStringLiteral("H"));
        m_articles.setValue(QStringLiteral("IdLeverancier"), supplierId);
        m_articles.setValue(QStringLiteral("LaatstePrWijziging"), QDate(2026, 1, 5).addDays(m_number % 60));
        m_articles.setValue(QStringLiteral("Tijdsduur"), plant ? 0.1 : 0.25);
        m_articles.setValue(QStringLiteral("Tydelyk"), 0.0);
        m_articles.setValue(QStringLiteral("Opslag"), 0.0);
        if (plant) {
            m_articles.setValue(QStringLiteral("Maat"), size);
            m_articles.setValue(QStringLiteral("Soort"), QString::fromUtf8(plant->kind));
            m_articles.setValue(QStringLiteral("Bloei"), QString::fromUtf8(plant->flowering));
            m_articles.setValue(QStringLiteral("Kleur"), QString::fromUtf8(plant->colour));
            m_articles.setValue(QStringLiteral("Hoogte"), QString::fromUtf8(plant->height));
        }
        m_articles.post();
        ++m_count;
    }

    void setMargin(double margin) { m_margin = margin; }
    int count() const { return m_count; }

private:
    TDm_Artik &m_module;
    Table &m_articles;
    qint64 m_group = 0;
    QString m_prefix;
    int m_number = 0;
    int m_count = 0;
    double m_margin = 0;
};

template <std::size_t N, std::size_t S>
void addPlants(Writer &writer, const Plant (&plants)[N], const char *const (&sizes)[S], const char *unit,
               const char *supplier, double sizeStep)
{
    const QVariant supplierId = writer.supplier(supplier);
    int stock = 0;
    for (const Plant &plant : plants) {
        for (std::size_t i = 0; i < S; ++i) {
            const QString size = QString::fromUtf8(sizes[i]);
            const QString description = QString::fromUtf8(plant.name) + QStringLiteral(" (") + QString::fromUtf8(plant.kind)
                                        + QStringLiteral(") ") + size;
            writer.add(description, unit, plant.price * (1 + sizeStep * double(i)), supplierId, (stock++ * 7) % 40, &plant,
                       size);
        }
    }
}

template <std::size_t N, std::size_t V>
void addMaterials(Writer &writer, const Material (&materials)[N], const char *const (&variants)[V], double variantStep)
{
    int stock = 0;
    for (const Material &material : materials) {
        const QVariant supplierId = writer.supplier(material.supplier);
        for (std::size_t i = 0; i < V; ++i) {
            const QString description =
                QString::fromUtf8(material.name) + QStringLiteral(", ") + QString::fromUtf8(variants[i]);
            writer.add(description, material.unit, material.price * (1 + variantStep * double(i)), supplierId,
                       (stock++ * 11) % 60);
        }
    }
}

template <std::size_t N>
void addMaterials(Writer &writer, const Material (&materials)[N])
{
    int stock = 0;
    for (const Material &material : materials)
        writer.add(QString::fromUtf8(material.name), material.unit, material.price, writer.supplier(material.supplier),
                   (stock++ * 13) % 80);
}

// Materials sold in bulk (m3) or in bags come in their packings, each with its own unit;
// the others (per m2, per kg) are sold as they are.
template <std::size_t N>
void addPackedMaterials(Writer &writer, const Material (&materials)[N])
{
    int stock = 0;
    for (const Material &material : materials) {
        const QVariant supplierId = writer.supplier(material.supplier);
        const QLatin1String unit(material.unit);
        const auto add = [&](const Packing *begin, const Packing *end) {
            for (const Packing *packing = begin; packing != end; ++packing)
                writer.add(QString::fromUtf8(material.name) + QStringLiteral(", ") + QLatin1String(packing->text),
                           packing->unit, material.price * packing->factor, supplierId, (stock++ * 11) % 60);
        };
        if (unit == QLatin1String("m3"))
            add(std::begin(bulkPackings), std::end(bulkPackings));
        else if (unit == QLatin1String("zak"))
            add(std::begin(bagPackings), std::end(bagPackings));
        else
            writer.add(QString::fromUtf8(material.name), material.unit, material.price, supplierId, (stock++ * 11) % 60);
    }
}

template <std::size_t N>
int fillPickList(Table &table, const QString &field, const char *const (&values)[N])
{
    for (const char *value : values) {
        table.append();
        table.setValue(field, QString::fromUtf8(value));
        table.post();
    }
    return int(N);
}

} // namespace

ArtikDemo::Summary ArtikDemo::fill(TDm_Artik &module)
{
    Summary summary;
    summary.pickListEntries += fillPickList(module.wwTable_Kleur, QStringLiteral("Kleur"), colours);
    summary.pickListEntries += fillPickList(module.wwTable_Hoogte, QStringLiteral("Hoogte"), heights);
    summary.pickListEntries += fillPickList(module.wwTable_Bloei, QStringLiteral("Bloeitijd"), floweringTimes);

    QList<qint64> ids;
    Table &groupTable = module.wwTable_ArtGrpHulp;
    for (const Group &group : groups) {
        groupTable.append();
        groupTable.setValue(QStringLiteral("Artikelgroep"), QString::fromUtf8(group.name));
        groupTable.setValue(QStringLiteral("WinstPercentage"), group.margin);
        groupTable.post();
        ids << groupTable.value(QStringLiteral("Id")).toLongLong();
    }
    summary.groups = int(ids.size());

    Writer writer(module);
    module.wwTable_ArtHulp.transaction([&] {
        const auto group = [&](int index, const char *prefix) {
            writer.setGroup(ids[index], QLatin1String(prefix));
            writer.setMargin(groups[index].margin);
        };
        group(0, "BO");
        addPlants(writer, trees, treeSizes, "st", "OEVER", 0.35);
        group(1, "HE");
        addPlants(writer, shrubs, shrubSizes, "st", "OEVER", 0.6);
        group(2, "VP");
        addPlants(writer, perennials, perennialSizes, "st", "HESSENHO", 0.3);
        group(3, "HA");
        addPlants(writer, hedges, hedgeSizes, "st", "BOSKOOP", 0.4);
        group(4, "RO");
        addPlants(writer, roses, roseSizes, "st", "RIJNBEEK", 0.25);
        group(5, "BE");
        addMaterials(writer, concrete, concreteColours, 0.06);
        group(6, "NS");
        addMaterials(writer, stone, stoneFinishes, 0.08);
        group(7, "GR");
        addPackedMaterials(writer, soil);
        group(8, "GS");
        addMaterials(writer, gravel);
        group(9, "HO");
        addMaterials(writer, timber, timberFinishes, 0.15);
        group(10, "BM");
        addPackedMaterials(writer, fertiliser);
        group(11, "DR");
        addMaterials(writer, drainage, drainageGrades, 0.3);
    });
    summary.articles = writer.count();
    module.wwTable_ArtGroep.refresh();
    module.wwTable_ArtGrpHulp.refresh();
    module.wwTable_Artikel.refresh();
    return summary;
}
