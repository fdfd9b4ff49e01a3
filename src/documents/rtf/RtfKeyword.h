#pragma once

#include <QByteArrayView>

// The control words the reader acts on; several names may share one meaning.
enum class RtfKeyword {
    Unknown,
    // document
    Ansi, Ansicpg, Mac, Pc, Pca, Deff, Uc, U,
    // destinations
    Fonttbl, Colortbl, SkipDestination, Pict, Listtext, Pn, Pntxtb, Pntxta,
    Shp, Shpinst, Shprslt, Shptxt, Shppict, Sp, Sn, Sv, Nesttableprops, Fldrslt,
    PageHeader, PageHeaderFirst, PageFooter, PageFooterFirst,
    // shapes
    Shpleft, Shptop, Shpright, Shpbottom,
    // font and colour tables
    F, Fcharset, Cpg, Red, Green, Blue,
    // characters
    Plain, B, I, Ul, Uld, Uldash, Uldashd, Uldashdd, Ulwave, Ulnone, Strike, Fs, Cf, Cb,
    Super, Sub, Nosupersub, Caps, Scaps, V,
    // paragraphs
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, Slmult, Intbl, Itap, Pagebb, Ilvl,
    Tx, Tqr, Tqc, Tqdec, Tldot, Tlnone, Ls,
    // borders of paragraphs and cells
    BrdrTop, BrdrLeft, BrdrBottom, BrdrRight, Box, Brdrw, Brsp, Brdrcf, Brdrnone,
    ClbrdrTop, ClbrdrLeft, ClbrdrBottom, ClbrdrRight, Clpadt, Clpadl, Clpadb, Clpadr,
    // sections
    Sbknone, Sbkpage,
    // old-style list definitions
    Pnlvlblt, Pnlvlbody, Pnlvlcont, Pnlvl, Pndec, Pnucltr, Pnlcltr, Pnucrm, Pnlcrm, Pnf,
    // tables
    Trowd, Trgaph, Trleft, Trql, Trqc, Trqr, Trrh, Cellx, OtherBorder, BorderStyle,
    Clmgf, Clmrg, Clvmgf, Clvmrg, Clcbpat, Clvertalt, Clvertalc, Clvertalb,
    Cell, Nestcell, Row, Nestrow,
    // breaks and special characters
    Par, Sect, Line, Tab, Page, Emdash, Endash, Bullet, Lquote, Rquote, Ldblquote, Rdblquote,
    Emspace, Enspace, Qmspace, Zwj, Zwnj,
    // pictures
    Pngblip, Jpegblip, Wmetafile, Emfblip, Dibitmap, OtherBlip, Picwgoal, Pichgoal, Picscalex, Picscaley,
};

// The keyword of a control word name, Unknown for the many that are skipped.
RtfKeyword rtfKeyword(QByteArrayView word);
