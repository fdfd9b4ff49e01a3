#!/usr/bin/env python3
"""Writes the demo firm's letter layouts as flat OpenDocument text (.fodt).

The committed .rtf files were made from these once with
    soffice --headless --convert-to rtf *.fodt
so building and testing never need LibreOffice.
"""

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Arial" svg:font-family="Arial" style:font-family-generic="swiss"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/>
   <style:text-properties style:font-name="Arial" fo:font-size="10pt"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph" style:class="text"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="Firm" style:family="text"><style:text-properties fo:font-weight="bold" fo:font-size="15pt" fo:color="#2e6b30"/></style:style>
  <style:style style:name="Small" style:family="text"><style:text-properties fo:font-size="8pt" fo:color="#4d4d4d"/></style:style>
  <style:style style:name="Bold" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="Title" style:family="text"><style:text-properties fo:font-weight="bold" fo:font-size="13pt" fo:color="#2e6b30"/></style:style>
  <style:style style:name="Italic" style:family="text"><style:text-properties fo:font-style="italic" fo:font-size="8pt" fo:color="#4d4d4d"/></style:style>
  <style:style style:name="Right" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="end"/></style:style>
  <style:style style:name="Centre" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="Head" style:family="table"><style:table-properties style:width="17.5cm" table:align="left"/></style:style>
  <style:style style:name="Head.A" style:family="table-column"><style:table-column-properties style:column-width="10.5cm"/></style:style>
  <style:style style:name="Head.B" style:family="table-column"><style:table-column-properties style:column-width="7cm"/></style:style>
  <style:page-layout style:name="A4"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="1.5cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="1.5cm"/></style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="A4"/></office:master-styles>
 <office:body>
  <office:text>
"""
TAIL = """  </office:text>
 </office:body>
</office:document>
"""


def p(text, style="Standard"):
    return '   <text:p text:style-name="%s">%s</text:p>\n' % (style, text)


def span(style, text):
    return '<text:span text:style-name="%s">%s</text:span>' % (style, text)


def letterhead():
    # The logo is printed by the program at the top left; the firm's details stand beside it.
    return """   <table:table table:name="Head" table:style-name="Head">
    <table:table-column table:style-name="Head.A"/>
    <table:table-column table:style-name="Head.B"/>
    <table:table-row>
     <table:table-cell office:value-type="string">
      <text:p text:style-name="Standard"></text:p>
     </table:table-cell>
     <table:table-cell office:value-type="string">
      <text:p text:style-name="Right">""" + span("Firm", "Groen &amp; Grond Hoveniers") + """</text:p>
      <text:p text:style-name="Right">Kwekerijweg 12</text:p>
      <text:p text:style-name="Right">3721 AB <text:s/>Bilthoven</text:p>
      <text:p text:style-name="Right">030-2281234</text:p>
      <text:p text:style-name="Right">info@groenengrond.nl</text:p>
     </table:table-cell>
    </table:table-row>
   </table:table>
"""


def first_page(kind):
    body = letterhead()
    body += p("") + p("")
    body += p("[NAAM]") + p("t.a.v. [CONTACT]") + p("[ADRES]") + p("[POSTCODE] <text:s/>[PLAATS]") + p("[LAND]")
    body += p("") + p("")
    if kind == "offerte":
        body += p(span("Title", "Offerte"))
        body += p("Offertenummer: [OFFERTENR] <text:s text:c=\"3\"/>Datum: [BPLAATS], [DATUM]")
        body += p("Betreft: [OMSCHRIJVING]")
        body += p("[BTWNR]")
    else:
        body += p(span("Title", "Factuur"))
        body += p("Factuurnummer: [FACTUURNR] <text:s text:c=\"3\"/>Factuurdatum: [DATUM]")
        body += p("Debiteurnummer: [DEBITEURNR] <text:s text:c=\"3\"/>Project: [OFFERTENR]")
        body += p("Betreft: [OMSCHRIJVING]")
        body += p("Vervaldatum: [CONDITIE] <text:s text:c=\"3\"/>[BTWNR]")
    body += p("") + p("[AANHEF]") + p("") + p("[REGEL]") + p("") + p("") + p("[SLOT]")
    return body


def following_page(kind):
    what = "Offerte [OFFERTENR]" if kind == "offerte" else "Factuur [FACTUURNR]"
    body = p(span("Bold", "Groen &amp; Grond Hoveniers") + " – " + what + " – [NAAM]")
    body += p("[TRANSPORT]", "Right") + p("") + p("[REGEL]") + p("") + p("") + p("[SLOT]")
    return body


def footer(kind):
    line = ("Op al onze offertes zijn de Algemene Voorwaarden Hoveniers van toepassing. Deze offerte is 30 dagen geldig."
            if kind == "offerte" else
            "Wij verzoeken u het bedrag binnen 30 dagen over te maken onder vermelding van het factuurnummer.")
    body = p("[TRANSPORT]", "Right")
    body += p(span("Italic", line), "Centre")
    body += p(span("Small", "Groen &amp; Grond Hoveniers B.V. · KvK 30123456 · BTW NL812345678B01 · IBAN NL21 RABO 0315 6789 02 · pagina [PAGINA] van [TOTAAL]"), "Centre")
    return body


for kind in ("offerte", "factuur"):
    for name, body in ((kind, first_page(kind)), (kind + "volg", following_page(kind)), (kind + "voet", footer(kind))):
        with open(name + ".fodt", "w", encoding="utf-8") as out:
            out.write(HEAD + body + TAIL)
