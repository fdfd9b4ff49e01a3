#include "registers/normen/NormenDemo.h"

#include "core/Money.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "registers/normen/TDm_Normen.h"
#include "settings/TDm_System.h"

#include <QDate>

#include <cmath>
#include <vector>

namespace {

struct Location {
    int number;
    const char *name;
};

const Location locations[] = {
    {1, "Voortuin"},  {2, "Achtertuin"}, {3, "Zijtuin"},       {4, "Oprit"},       {5, "Terras"},
    {6, "Tuinpad"},   {7, "Vijverzone"}, {8, "Parkeerplaats"}, {9, "Speelplaats"}, {10, "Moestuin"},
};

// One article of a material list, by its long description, with its quantity per unit.
struct Use {
    const char *article;
    double quantity;
};

struct Norm {
    int number;
    const char *description;
    const char *unit;
    double hours;      // Norm_1; the other norms are derived from it
    double materieel;  // equipment per unit
    double derden;     // subcontracted work per unit
    double materiaal;  // material per unit of a norm without a material list
    std::vector<Use> materials;
};

struct Group {
    int number;
    const char *name;
    std::vector<Norm> norms;
};

// Work numbers step by ten, so a firm can put its own norms in between.
const std::vector<Group> groups = {
    {10, "Grondwerk",
     {
         {10, "Ontgraven grond tot 30 cm diep, machinaal", "m3", 0.25, 6.50, 0, 0, {}},
         {20, "Ontgraven grond met de hand", "m3", 2.40, 0, 0, 0, {}},
         {30, "Afvoeren vrijgekomen grond incl. stortkosten", "m3", 0.10, 4.00, 18.50, 0, {}},
         {40, "Aanvullen en verdichten met ophoogzand", "m3", 0.35, 3.20, 0, 0, {{"Ophoogzand, los gestort", 1.15}}},
         {50, "Aanbrengen tuinaarde 20 cm dik incl. egaliseren", "m2", 0.12, 0.80, 0, 0,
          {{"Tuinaarde gezeefd, los gestort", 0.22}}},
         {60, "Frezen en egaliseren van de grond", "m2", 0.03, 0.45, 0, 0, {}},
         {70, "Uitkeuren en afvoeren puin", "m3", 1.20, 5.50, 22.00, 0, {}},
         {80, "Aanbrengen teelaarde in plantvakken 30 cm", "m2", 0.15, 0.60, 0, 0, {{"Teelaarde, los gestort", 0.33}}},
         {90, "Worteldoek leggen onder grind of schors", "m2", 0.04, 0, 0, 0, {{"Worteldoek 100 g/m2", 1.1}}},
     }},
    {20, "Drainage en riolering",
     {
         {10, "Drainagebuis 60 mm leggen incl. sleuf", "m1", 0.20, 1.10, 0, 0,
          {{"Drainagebuis PVC 60 mm met kokos, standaard", 1.05}, {"Grind 8-16 mm", 0.03}}},
         {20, "Drainagebuis 80 mm leggen incl. sleuf", "m1", 0.22, 1.10, 0, 0,
          {{"Drainagebuis PVC 80 mm met kokos, standaard", 1.05}, {"Grind 8-16 mm", 0.04}}},
         {30, "Rioolbuis 110 mm leggen incl. hulpstukken", "m1", 0.35, 1.40, 0, 0,
          {{"Rioolbuis PVC 110 mm SN4, standaard", 1.05}, {"Bocht PVC 110 mm 45 graden, standaard", 0.15},
           {"T-stuk PVC 110 mm, standaard", 0.1}, {"Straatzand, los gestort", 0.05}}},
         {40, "Rioolbuis 125 mm leggen incl. hulpstukken", "m1", 0.40, 1.40, 0, 0,
          {{"Rioolbuis PVC 125 mm SN4, standaard", 1.05}, {"Straatzand, los gestort", 0.06}}},
         {50, "Straatkolk plaatsen en aansluiten", "st", 1.50, 4.50, 0, 0,
          {{"Straatkolk 40x40 cm, standaard", 1}, {"Bocht PVC 110 mm 45 graden, standaard", 2},
           {"Zand-cementmengsel 1:6, los gestort", 0.05}}},
         {60, "Lijngoot met rooster plaatsen", "m1", 0.80, 2.00, 0, 0,
          {{"Lijngoot 100 cm met rooster, standaard", 1}, {"Zand-cementmengsel 1:6, los gestort", 0.04}}},
         {70, "Lijngoot zwaar verkeer plaatsen (oprit)", "m1", 1.00, 2.50, 0, 0,
          {{"Lijngoot 100 cm met rooster, zwaar verkeer", 1}, {"Zand-cementmengsel 1:6, los gestort", 0.06}}},
         {80, "Infiltratiekratten plaatsen incl. doek", "st", 0.75, 3.50, 0, 0,
          {{"Infiltratiekrat 100x50x40 cm, standaard", 1}, {"Worteldoek 100 g/m2", 2.5}}},
         {90, "Inspectieput met gietijzeren deksel", "st", 2.00, 5.00, 0, 0,
          {{"Putdeksel gietijzer 40x40 cm, standaard", 1}, {"Metselzand, big bag 1 m3", 0.05}}},
     }},
    {30, "Bestrating",
     {
         {10, "Betonklinkers leggen in keperverband", "m2", 0.55, 1.20, 0, 0,
          {{"Betonklinker 21x10,5x8 cm, grijs", 1.03}, {"Straatzand, los gestort", 0.05},
           {"Menggranulaat 0-31,5 mm", 0.35}}},
         {20, "Betonklinkers leggen in halfsteensverband, antraciet", "m2", 0.50, 1.20, 0, 0,
          {{"Betonklinker 21x10,5x8 cm, antraciet", 1.03}, {"Straatzand, los gestort", 0.05}}},
         {30, "Tegels 30x30 leggen op zandbed", "m2", 0.40, 0.60, 0, 0,
          {{"Betontegel 30x30x4,5 cm, grijs", 1.03}, {"Straatzand, los gestort", 0.05}}},
         {40, "Tegels 40x40 leggen op zandbed", "m2", 0.38, 0.60, 0, 0,
          {{"Betontegel 40x40x5 cm, grijs", 1.03}, {"Straatzand, los gestort", 0.05}}},
         {50, "Tegels 60x60 met facet leggen, met tegelklem", "m2", 0.45, 1.50, 0, 0,
          {{"Betontegel 60x60x5 cm met facet, antraciet", 1.03}, {"Brekerzand, los gestort", 0.05}}},
         {60, "Grasbetontegels leggen (parkeerplaats)", "m2", 0.50, 1.50, 0, 0,
          {{"Grasbetontegel 60x40x12 cm, grijs", 1.02}, {"Menggranulaat 0-31,5 mm", 0.45},
           {"Teelaarde, los gestort", 0.06}, {"Graszaad sport en spel", 0.03}}},
         {70, "Waalformaat betonsteen leggen in elleboogverband", "m2", 0.70, 1.20, 0, 0,
          {{"Waalformaat betonsteen, bruin/zwart gevlamd", 1.04}, {"Straatzand, los gestort", 0.05}}},
         {80, "Funderingslaag menggranulaat 20 cm aanbrengen", "m2", 0.08, 1.80, 0, 0,
          {{"Menggranulaat 0-31,5 mm", 0.40}}},
         {90, "Funderingslaag betongranulaat 15 cm aanbrengen", "m2", 0.07, 1.80, 0, 0,
          {{"Betongranulaat 0-31,5 mm", 0.30}}},
         {100, "Opbreken en afvoeren bestaande bestrating", "m2", 0.25, 1.00, 3.50, 0, {}},
         {110, "Herstraten bestaande klinkers", "m2", 0.45, 0.80, 0, 0, {{"Straatzand, los gestort", 0.02}}},
     }},
    {40, "Natuursteen",
     {
         {10, "Basalt kinderkopjes leggen in zand-cement", "m2", 1.10, 1.20, 0, 0,
          {{"Basalt kinderkopjes 15x15 cm, getrommeld", 1.05}, {"Zand-cementmengsel 1:6, los gestort", 0.06}}},
         {20, "Graniet tegels 60x40 leggen", "m2", 0.70, 1.20, 0, 0,
          {{"Graniet tegel 60x40x3 cm, gevlamd", 1.05}, {"Zand-cementmengsel 1:6, los gestort", 0.05}}},
         {30, "Graniet kasseien leggen in waaiervorm", "m2", 1.40, 1.20, 0, 0,
          {{"Graniet kassei 14x20 cm, getrommeld", 1.05}, {"Brekerzand, los gestort", 0.06}}},
         {40, "Blauwe hardsteen terras leggen", "m2", 0.90, 1.50, 0, 0,
          {{"Blauwe hardsteen 60x60x3 cm, gezoet", 1.05}, {"Zand-cementmengsel 1:6, los gestort", 0.05}}},
         {50, "Porfier klinkers leggen", "m2", 1.20, 1.20, 0, 0,
          {{"Porfier klinker 14x14 cm, gezaagd", 1.05}, {"Brekerzand, los gestort", 0.05}}},
         {60, "Leisteen flagstones leggen, voegen met split", "m2", 1.00, 0.60, 0, 0,
          {{"Leisteen flagstones, gezaagd", 1.10}, {"Split basalt 2-5 mm", 0.03}}},
         {70, "Travertin tegels leggen", "m2", 0.80, 1.20, 0, 0,
          {{"Travertin tegel 60x40x3 cm, getrommeld", 1.05}, {"Zand-cementmengsel 1:6, los gestort", 0.05}}},
         {80, "Zandsteen traptrede plaatsen", "st", 1.50, 2.00, 0, 0,
          {{"Zandsteen traptrede 100x35x15 cm, gezaagd", 1}, {"Zand-cementmengsel 1:6, los gestort", 0.08}}},
     }},
    {50, "Opsluitingen en kantafwerking",
     {
         {10, "Opsluitband 6x20 zetten in schraal beton", "m1", 0.30, 0.50, 0, 0,
          {{"Opsluitband 6x20x100 cm, grijs", 1.02}, {"Zand-cementmengsel 1:6, los gestort", 0.02}}},
         {20, "Trottoirband 30x30 zetten", "m1", 0.45, 1.50, 0, 0,
          {{"Trottoirband 30x30x100 cm, grijs", 1.02}, {"Zand-cementmengsel 1:6, los gestort", 0.04}}},
         {30, "Kantopsluiting 5x15 zetten", "m1", 0.25, 0.30, 0, 0,
          {{"Kantopsluiting 5x15x100 cm, grijs", 1.02}, {"Zand-cementmengsel 1:6, los gestort", 0.015}}},
         {40, "Stapelblokken plaatsen als keerwand", "st", 0.35, 0.50, 0, 0,
          {{"Stapelblok 60x15x15 cm, antraciet", 1}, {"Zand-cementmengsel 1:6, los gestort", 0.01}}},
         {50, "Damwandplanken plaatsen als borderrand", "m1", 0.30, 0.20, 0, 0,
          {{"Damwandplank 1,5x14x200 cm, groen geïmpregneerd", 0.55}}},
         {60, "Beschoeiing plaatsen langs vijver of sloot", "m1", 0.80, 1.00, 0, 0,
          {{"Beschoeiingsplank 2x20x300 cm, groen geïmpregneerd", 0.70},
           {"Grenen paal geïmpregneerd 7x7x250 cm, groen geïmpregneerd", 1.0}}},
         {70, "Rand van grindkorven plaatsen", "st", 0.60, 1.50, 0, 0,
          {{"Grindkorf 100x30x50 cm", 1}, {"Grind 16-32 mm", 0.22}}},
     }},
    {60, "Beplanting bomen",
     {
         {10, "Boom planten maat 8-10 incl. boompaal", "st", 0.75, 2.00, 0, 0,
          {{"Carpinus betulus (Haagbeuk) 8-10", 1}, {"Bomengrond, los gestort", 0.25},
           {"Grenen paal geïmpregneerd 9x9x270 cm, groen geïmpregneerd", 1}}},
         {20, "Boom planten maat 10-12 incl. boompalen", "st", 1.00, 3.00, 0, 0,
          {{"Acer campestre (Veldesdoorn) 10-12", 1}, {"Bomengrond, los gestort", 0.40},
           {"Grenen paal geïmpregneerd 9x9x270 cm, groen geïmpregneerd", 2}}},
         {30, "Meerstammige krentenboom planten", "st", 0.90, 2.00, 0, 0,
          {{"Amelanchier lamarckii (Krentenboom) 10-12", 1}, {"Bomengrond, los gestort", 0.30}}},
         {40, "Sierappel planten maat 8-10", "st", 0.75, 2.00, 0, 0,
          {{"Malus 'Evereste' (Sierappel) 8-10", 1}, {"Bomengrond, los gestort", 0.25},
           {"Grenen paal geïmpregneerd 9x9x270 cm, groen geïmpregneerd", 1}}},
         {50, "Leiboom linde planten maat 12-14", "st", 1.50, 4.00, 0, 0,
          {{"Tilia cordata 'Greenspire' (Linde) 12-14", 1}, {"Bomengrond, los gestort", 0.50},
           {"Hardhouten paal 9x9x275 cm, onbehandeld", 2}}},
         {60, "Plantgat voor boom verbeteren met bomenzand", "st", 0.50, 1.00, 0, 0,
          {{"Bomenzand, los gestort", 0.60}, {"Koemestkorrels, 20 kg", 0.2}}},
         {70, "Boom rooien tot 20 cm stamdiameter", "st", 2.50, 12.00, 25.00, 0, {}},
         {80, "Stobbe frezen", "st", 0.50, 0, 35.00, 0, {}},
     }},
    {70, "Beplanting heesters en vaste planten",
     {
         {10, "Heesters planten C3, 1 per m2", "m2", 0.25, 0, 0, 0,
          {{"Weigela florida (Weigelia) C3", 0.5}, {"Spiraea japonica 'Anthony Waterer' (Spirea) C3", 0.5},
           {"Koemestkorrels, 20 kg", 0.02}}},
         {20, "Heesters planten C5, solitair", "st", 0.30, 0, 0, 0,
          {{"Hydrangea paniculata 'Limelight' (Pluimhortensia) C5", 1}, {"Compost gecertificeerd, los gestort", 0.02}}},
         {30, "Rododendrons planten C5 in heideaarde", "st", 0.35, 0, 0, 0,
          {{"Rhododendron 'Cunningham's White' (Rododendron) C5", 1}, {"Tuinaarde gezeefd, los gestort", 0.03}}},
         {40, "Vaste planten P9, 7 per m2", "m2", 0.35, 0, 0, 0,
          {{"Geranium 'Rozanne' (Ooievaarsbek) P9", 3}, {"Nepeta faassenii (Kattenkruid) P9", 2},
           {"Salvia nemorosa 'Caradonna' (Salie) P9", 2}, {"Vaste plantenmest, 20 kg", 0.02}}},
         {50, "Vaste planten P11, 5 per m2, schaduwborder", "m2", 0.30, 0, 0, 0,
          {{"Hosta 'Francee' (Hartlelie) P11", 2}, {"Helleborus orientalis (Kerstroos) P11", 1},
           {"Astilbe arendsii (Pluimspirea) P11", 2}}},
         {60, "Lavendelrand planten, 9 per m1", "m1", 0.30, 0, 0, 0,
          {{"Lavandula angustifolia 'Hidcote' (Lavendel) P9", 9}}},
         {70, "Prairieborder vaste planten C2, 5 per m2", "m2", 0.35, 0, 0, 0,
          {{"Echinacea purpurea (Zonnehoed) C2", 2}, {"Verbena bonariensis (IJzerhard) C2", 1},
           {"Persicaria amplexicaulis (Duizendknoop) C2", 1}, {"Sedum 'Herbstfreude' (Hemelsleutel) C2", 1}}},
         {80, "Rozen planten, 4 per m2", "m2", 0.30, 0, 0, 0,
          {{"Rosa 'The Fairy' (Bodembedekkende roos) C3", 2}, {"Rosa 'Bonica' (Struikroos) C3", 2},
           {"Koemestkorrels, 20 kg", 0.02}}},
         {90, "Klimroos planten met steunwerk", "st", 0.50, 0, 0, 0,
          {{"Rosa 'New Dawn' (Klimroos) C5", 1}, {"Grenen paal geïmpregneerd 7x7x250 cm, groen geïmpregneerd", 1}}},
         {100, "Boomschors aanbrengen 5 cm dik", "m2", 0.05, 0.20, 0, 0, {{"Boomschors 10-40 mm, los gestort", 0.055}}},
         {110, "Cacaodoppen aanbrengen 3 cm dik", "m2", 0.04, 0, 0, 0, {{"Cacaodoppen, los gestort", 0.033}}},
     }},
    {80, "Hagen",
     {
         {10, "Beukenhaag planten 100-125, 5 per m1", "m1", 0.30, 0.50, 0, 0,
          {{"Fagus sylvatica (Beuk) 100-125", 5}, {"Compost gecertificeerd, los gestort", 0.02}}},
         {20, "Haagbeuk planten 100-125, 5 per m1", "m1", 0.30, 0.50, 0, 0,
          {{"Carpinus betulus (Haagbeuk) 100-125", 5}, {"Compost gecertificeerd, los gestort", 0.02}}},
         {30, "Ligusterhaag planten 60-80, 4 per m1", "m1", 0.25, 0.50, 0, 0,
          {{"Ligustrum ovalifolium (Liguster) 60-80", 4}}},
         {40, "Taxushaag planten 60-80, 4 per m1", "m1", 0.35, 0.50, 0, 0,
          {{"Taxus baccata (Taxus) 60-80", 4}, {"Tuinaarde gezeefd, los gestort", 0.04}}},
         {50, "Buxushaag planten 40-60, 6 per m1", "m1", 0.30, 0, 0, 0, {{"Buxus sempervirens (Buxus) 40-60", 6}}},
         {60, "Thuja planten 125-150, 3 per m1", "m1", 0.35, 0.50, 0, 0,
          {{"Thuja occidentalis 'Brabant' (Levensboom) 125-150", 3}}},
         {70, "Laurierkers planten 80-100, 3 per m1", "m1", 0.30, 0.50, 0, 0,
          {{"Prunus laurocerasus 'Novita' (Laurierkers) 80-100", 3}}},
         {80, "Haag knippen tot 2 m hoog, beide zijden", "m1", 0.12, 0.40, 0, 0, {}},
         {90, "Haag rooien en afvoeren", "m1", 0.40, 1.50, 2.50, 0, {}},
     }},
    {90, "Gazon",
     {
         {10, "Gazon inzaaien incl. grondbewerking", "m2", 0.06, 0.30, 0, 0,
          {{"Graszaad sport en spel", 0.035}, {"Gazonmest organisch, 20 kg", 0.005}}},
         {20, "Schaduwgazon inzaaien", "m2", 0.06, 0.30, 0, 0, {{"Graszaad schaduw", 0.035}}},
         {30, "Graszoden leggen", "m2", 0.10, 0.20, 0, 0,
          {{"Graszoden", 1.05}, {"Teelaarde, los gestort", 0.03}}},
         {40, "Gazon verticuteren en doorzaaien", "m2", 0.03, 0.25, 0, 0, {{"Graszaad sport en spel", 0.015}}},
         {50, "Gazon bemesten", "m2", 0.005, 0, 0, 0, {{"Gazonmest organisch, 20 kg", 0.004}}},
         {60, "Gazon bekalken", "m2", 0.005, 0, 0, 0, {{"Tuinkalk, 20 kg", 0.003}}},
         {70, "Bestaand gazon afsteken en afvoeren", "m2", 0.15, 0.50, 1.20, 0, {}},
         {80, "Gazon maaien incl. afvoeren maaisel", "m2", 0.004, 0.02, 0, 0, {}},
     }},
    {100, "Schuttingen en afscheidingen",
     {
         {10, "Schutting grenen schermen 180 cm hoog", "m1", 0.75, 0.50, 0, 0,
          {{"Schuttingscherm grenen 180x180 cm, groen geïmpregneerd", 0.56},
           {"Grenen paal geïmpregneerd 9x9x270 cm, groen geïmpregneerd", 0.56},
           {"Zand-cementmengsel 1:6, los gestort", 0.02}}},
         {20, "Schutting lariks schermen 180 cm hoog", "m1", 0.80, 0.50, 0, 0,
          {{"Schuttingscherm lariks 180x180 cm, onbehandeld", 0.56},
           {"Hardhouten paal 9x9x275 cm, onbehandeld", 0.56}}},
         {30, "Plankenschutting douglas op palen", "m1", 1.20, 0.50, 0, 0,
          {{"Tuinplank douglas 2,2x20x400 cm, onbehandeld", 2.25},
           {"Grenen paal geïmpregneerd 9x9x270 cm, groen geïmpregneerd", 0.5}}},
         {40, "Tuinpoort grenen plaatsen incl. beslag", "st", 2.00, 0, 0, 0,
          {{"Tuinpoort grenen 100x180 cm, groen geïmpregneerd", 1},
           {"Hardhouten paal 9x9x275 cm, onbehandeld", 2}}},
         {50, "Gaashekwerk 100 cm plaatsen", "m1", 0.35, 0.20, 0, 6.50, {}},
         {60, "Dubbelstaafmat hekwerk 180 cm plaatsen", "m1", 0.50, 0.50, 0, 42.00, {}},
         {70, "Bestaande schutting slopen en afvoeren", "m1", 0.50, 0.50, 4.50, 0, {}},
         {80, "Schutting beitsen, twee lagen", "m2", 0.25, 0, 0, 3.80, {}},
     }},
    {110, "Vlonders en houtwerk",
     {
         {10, "Vlonder hardhout op regelwerk", "m2", 1.50, 1.00, 0, 0,
          {{"Vlonderplank hardhout 2,1x14,5x305 cm, onbehandeld", 2.3},
           {"Hardhouten paal 9x9x275 cm, onbehandeld", 0.8}}},
         {20, "Vlonder composiet op aluminium regels", "m2", 1.40, 1.00, 0, 0,
          {{"Vlonderplank composiet 2,3x14x400 cm, onbehandeld", 1.85}}},
         {30, "Pergola grenen 3x3 m", "st", 8.00, 5.00, 0, 0,
          {{"Grenen paal geïmpregneerd 9x9x270 cm, groen geïmpregneerd", 4},
           {"Pergola ligger 7x20x400 cm, groen geïmpregneerd", 4}, {"Zand-cementmengsel 1:6, los gestort", 0.1}}},
         {40, "Plantenbak douglas 100x100 cm", "st", 3.00, 0, 0, 0,
          {{"Tuinplank douglas 2,2x20x400 cm, onbehandeld", 2}, {"Teelaarde, los gestort", 0.4}}},
         {50, "Vlonder reinigen en oliën", "m2", 0.20, 0.30, 0, 2.40, {}},
         {60, "Vlonderplanken vervangen", "m2", 0.80, 0, 0, 0,
          {{"Vlonderplank hardhout 2,1x14,5x305 cm, onbehandeld", 2.3}}},
     }},
    {120, "Grind en halfverharding",
     {
         {10, "Grindpad 8-16 mm, 5 cm dik op worteldoek", "m2", 0.10, 0.30, 0, 0,
          {{"Grind 8-16 mm", 0.085}, {"Worteldoek 100 g/m2", 1.1}}},
         {20, "Grindpad 16-32 mm, 6 cm dik", "m2", 0.10, 0.30, 0, 0, {{"Grind 16-32 mm", 0.10}}},
         {30, "Split graniet aanbrengen 5 cm", "m2", 0.10, 0.30, 0, 0, {{"Split graniet 8-16 mm", 0.085}}},
         {40, "Schelpenpad aanleggen", "m2", 0.12, 0.30, 0, 0,
          {{"Schelpen", 0.06}, {"Menggranulaat 0-31,5 mm", 0.15}}},
         {50, "Grindkoffer parkeerplaats 30 cm", "m2", 0.15, 2.00, 0, 0,
          {{"Menggranulaat 0-31,5 mm", 0.55}, {"Grind 16-32 mm", 0.06}}},
         {60, "Split basalt in voegen vegen", "m2", 0.05, 0, 0, 0, {{"Split basalt 2-5 mm", 0.01}}},
         {70, "Grind harken en bijvullen", "m2", 0.03, 0, 0, 0, {{"Grind 8-16 mm", 0.02}}},
     }},
    {130, "Bodemverbetering en bemesting",
     {
         {10, "Compost inwerken 5 cm", "m2", 0.05, 0.40, 0, 0, {{"Compost gecertificeerd, los gestort", 0.05}}},
         {20, "Border bemesten met koemestkorrels", "m2", 0.01, 0, 0, 0, {{"Koemestkorrels, 20 kg", 0.01}}},
         {30, "Vaste planten bemesten", "m2", 0.01, 0, 0, 0, {{"Vaste plantenmest, 20 kg", 0.008}}},
         {40, "Grond bekalken", "m2", 0.01, 0, 0, 0, {{"Tuinkalk, 20 kg", 0.005}}},
         {50, "Grondverbetering plantvak met bomengrond", "m3", 0.80, 2.00, 0, 0, {{"Bomengrond, los gestort", 1.1}}},
         {60, "Grondmonster laten analyseren", "st", 0.25, 0, 45.00, 0, {}},
     }},
    {140, "Onderhoud",
     {
         {10, "Borders wieden en schoffelen", "m2", 0.03, 0, 0, 0, {}},
         {20, "Heesters snoeien", "m2", 0.05, 0.10, 0, 0, {}},
         {30, "Rozen snoeien", "st", 0.05, 0, 0, 0, {}},
         {40, "Blad ruimen en afvoeren", "m2", 0.01, 0.05, 0.10, 0, {}},
         {50, "Bestrating onkruidvrij maken", "m2", 0.02, 0.05, 0, 0, {}},
         {60, "Boom snoeien tot 10 m", "st", 1.50, 8.00, 0, 0, {}},
         {70, "Vaste planten scheuren en herplanten", "m2", 0.25, 0, 0, 0, {{"Compost gecertificeerd, los gestort", 0.02}}},
         {80, "Vijver schoonmaken", "st", 4.00, 15.00, 0, 0, {}},
         {90, "Winterklaar maken tuin", "pst", 6.00, 10.00, 0, 0, {}},
     }},
    {150, "Diversen",
     {
         {10, "Voorrijkosten", "pst", 0.50, 15.00, 0, 0, {}},
         {20, "Afvoeren groenafval", "m3", 0.20, 5.00, 17.50, 0, {}},
         {30, "Container 6 m3 plaatsen en afvoeren", "st", 0.25, 0, 285.00, 0, {}},
         {40, "Minigraver met machinist", "dag", 8.00, 0, 395.00, 0, {}},
         {50, "Tuinontwerp en beplantingsplan", "pst", 8.00, 0, 0, 0, {}},
         {60, "Uitzetten en maatvoering", "pst", 2.00, 0, 0, 0, {}},
         {70, "Tuinverlichting spot plaatsen", "st", 0.75, 0, 0, 38.50, {}},
         {80, "Regenton met aansluiting", "st", 1.00, 0, 0, 64.00, {}},
         {90, "Oplevering en eindcontrole", "pst", 1.00, 0, 0, 0, {}},
     }},
};

// Alternatives to Norm_1: a hard-to-reach site, machine work, small quantities.
constexpr double difficultFactor = 1.25;
constexpr double machineFactor = 0.80;
constexpr double smallJobFactor = 1.50;

double norm(double hours, double factor) { return std::round(hours * factor * 1000) / 1000; }

qint64 unitId(TDm_Normen &module, const char *abbreviation)
{
    const QVariant id = module.system().wwTable_Eh.lookup(QStringLiteral("EhAfkorting"), {QString::fromUtf8(abbreviation)},
                                                          QStringLiteral("EenheidId"));
    if (!id.isValid())
        throw EngineError(EngineError::General, QStringLiteral("De eenheid %1 ontbreekt.").arg(QString::fromUtf8(abbreviation)));
    return id.toLongLong();
}

qint64 articleId(TDm_Normen &module, const char *description)
{
    const QVariant id = module.wwTable_ArtHulp.lookup(QStringLiteral("OmschrijvingLang"), {QString::fromUtf8(description)},
                                                      QStringLiteral("AutoId"));
    if (!id.isValid())
        throw EngineError(EngineError::General,
                          QStringLiteral("Het demo-materiaal %1 ontbreekt.").arg(QString::fromUtf8(description)));
    return id.toLongLong();
}

} // namespace

NormenDemo::Summary NormenDemo::fill(TDm_Normen &module)
{
    Summary summary;
    Table &locationTable = module.wwTable_Locatie;
    for (const Location &location : locations) {
        locationTable.append();
        locationTable.setValue(QStringLiteral("LocatieNummer"), location.number);
        locationTable.setValue(QStringLiteral("Omschrijving"), QString::fromUtf8(location.name));
        locationTable.post();
        ++summary.locations;
    }

    Table groupTable;
    module.databaseFunctions().SetTable(groupTable, TableId::WorkGroups);
    groupTable.open();
    Table &norms = module.wwTable_NormHulp;
    Table &details = module.wwTable_DetHulp;
    const QDate priceDate(2026, 1, 12);
    // The material amount as the input dialog takes it from the material list.
    const QString price = module.salesPrices() ? QStringLiteral("Verkoop") : QStringLiteral("Inkoop");
    groupTable.transaction([&] {
        norms.transaction([&] {
            details.transaction([&] {
                int sequence = 0;
                for (const Group &group : groups) {
                    groupTable.append();
                    groupTable.setValue(QStringLiteral("GroepNummer"), group.number);
                    groupTable.setValue(QStringLiteral("Omschrijving"), QString::fromUtf8(group.name));
                    groupTable.post();
                    ++summary.groups;
                    const QVariant groupId = groupTable.value(QStringLiteral("GroepId"));
                    for (const Norm &item : group.norms) {
                        // With a material list the amount is the list's total, as the input dialog takes it.
                        double materiaal = item.materials.empty() ? item.materiaal : 0.0;
                        for (const Use &use : item.materials)
                            materiaal += use.quantity
                                         * module.wwTable_ArtHulp
                                               .lookup(QStringLiteral("AutoId"), {articleId(module, use.article)},
                                                       price)
                                               .toDouble();
                        norms.append();
                        norms.setValue(QStringLiteral("GroepId"), groupId);
                        norms.setValue(QStringLiteral("Werknummer"), item.number);
                        norms.setValue(QStringLiteral("Omschrijving"), QString::fromUtf8(item.description));
                        norms.setValue(QStringLiteral("Eenheid"), unitId(module, item.unit));
                        norms.setValue(QStringLiteral("Norm_1"), item.hours);
                        norms.setValue(QStringLiteral("Norm_2"), norm(item.hours, difficultFactor));
                        norms.setValue(QStringLiteral("Norm_3"), norm(item.hours, machineFactor));
                        norms.setValue(QStringLiteral("Norm_4"), norm(item.hours, smallJobFactor));
                        norms.setValue(QStringLiteral("Norm_5"), 0.0);
                        norms.setValue(QStringLiteral("Materiaal"), Money::round(materiaal));
                        norms.setValue(QStringLiteral("Materieel"), item.materieel);
                        norms.setValue(QStringLiteral("Derden"), item.derden);
                        norms.setValue(QStringLiteral("LaatstePrWijziging"), priceDate.addDays(sequence++ % 40));
                        norms.post();
                        ++summary.norms;
                        const QVariant normId = norms.value(QStringLiteral("AutoId"));
                        for (const Use &use : item.materials) {
                            details.append();
                            details.setValue(QStringLiteral("NormId"), normId);
                            details.setValue(QStringLiteral("ArtikelId"), articleId(module, use.article));
                            details.setValue(QStringLiteral("Aantal"), use.quantity);
                            details.post();
                            ++summary.detailRows;
                        }
                    }
                }
            });
        });
    });
    module.refreshViews();
    module.wwTable_Locatie.refresh();
    module.wwTable_Groep.first();
    return summary;
}
