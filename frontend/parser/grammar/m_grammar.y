/* Grammar of the M language.
 *
 * Bison only computes the LALR(1) automaton from this file (its XML report);
 * pack_tables.py turns that report into the packed tables the hand-written
 * driver runs on, and into m_grammar.h, which names every rule and carries
 * what the markers below say.  Nothing here is compiled: the rules carry no
 * actions, the driver selects the actions by rule number, so the order of
 * the rules below is their number.  The number in a rule's comment is
 * checked by pack_tables.py.
 *
 * Symbol numbering: terminal 0 is the end marker, 1 the error token, 2 the
 * unused FILE_LINE_COLUMN slot; token code t of the lexer is terminal t + 3,
 * so the %token list follows the token codes of frontend/lexer/tokens.h
 * exactly (m_grammar.h checks it while compiling).  Non-terminals are
 * numbered from 101 in the order of the %nterm list.
 *
 * Markers, in comments; each one applies to the alternatives that start on
 * its line:
 *   @keep              the action yields its first right-hand-side value
 *                      and does nothing else: the driver skips it
 *   @group NAME        from the next rule on, the rules belong to the action
 *                      group NAME (until the next @group; the first group is
 *                      "file")
 *   @double-default    the one state with two reductions reduces by this
 *   @double-exception  rule by default, and by this one on the lookaheads
 *                      Bison computed for it
 *   @parser-only       (on a %token line) terminals that no lexer token gives
 *   @token-name G=T    terminal G is the token M_T of tokens.h
 */

%define lr.type lalr
%define lr.default-reduction most

/* Shift/reduce conflicts that are resolved by shifting on purpose: indexing
 * attaches to a variable, statement bodies after IF/WHILE/FOR conditions let
 * a sign continue the expression, end-of-line runs extend Space and RowSeps,
 * and the other resolutions documented with the rules. */
%expect 37
%expect-rr 0

%token EOI SOI EMPTYTOKEN
%token ADD SUB MUL DOTMUL DIV DOTDIV SLASH DOTSLASH HAT DOTHAT SQ DOTSQ
%token LT LTEQ GT GTEQ EQEQ NOTEQ CNOTEQ AND ANDAND OR OROR NOT
%token LSB RSB LRB RRB LCB RCB EQ DOT COMMA SEMI COLON AT BANG
%token ID NUMBER STRING QUEST
%token START_RESERVED BREAK CASE CATCH ELSE ELSEIF END FOR PARFOR
%token FUNCTION_TOKEN GLOBAL IF OTHERWISE PERSISTENT RETURN SWITCH TRY WHILE
%token SPMD CONTINUE CLASSDEF PROPERTIES METHODS EVENTS MAX_RESERVED
%token EEND NESTED EOL COMMENT DOTDOTDOT BLOCK_COMMENT CODEPAD_COMMENT
%token VKOK_COMMENT DUAL_PARAMETER BAD_NUMBER BAD_STRING INCOMPLETE_COMMENT
%token BAD_CHAR BAD_DOTDOTDOT INTERNAL_ERROR PAREN_DEPTH MTOK_WHITE EOLERR
%token SEMERR NEGERR DEEP_NEST DEEP_STMT DEEP_COM ENUMERATION
/* @token-name EOLERR=MTOK_EOLERR @token-name SEMERR=MTOK_SEMERR @token-name NEGERR=MTOK_NEGERR */
%token STMTDO EXPDO ARRDO OLDFUN INVISIBLECOMMA                  /* @parser-only */

%nterm File GenStmtError Space Function OpenFunctionList OldFunctionList
%nterm ClosedFunctionList OpenFunction OldFunction ClosedFunction Nests Empt
%nterm FormalOutputs FormalInputs NonEmptyFormalInputs InList IdList LtExpr
%nterm ClassExpr ClassHead ClassDef OptAvPairs AvPairs ClassSections FiltID
%nterm Qlist qual_name PropSection PropList EnumSection EnumList Arrow
%nterm MethodSection MethList EventSection EventList Seps Sep Id_or_end Stmt
%nterm NonEmptyStmt NonCommandStmt SpmdBlock UnseparatedStmt Stmts IfStmt
%nterm ElseifSelections ElseifStmts ElseStmts SwitchStmt CaseSelections
%nterm CaseSelection OtherwiseStmts ForStmt WhileStmt FunctionName Ids
%nterm GlobalStmt CommandStmt SepEOI TryStmt OptionalCatch DualParameters
%nterm Expr Variable ExprList0 ExprList ExprList1 ExprList2 Matrix CellArray
%nterm ArrayData ArrayBody Row RowSeps RowSep

/* Precedence, lowest first; every binary operator is left-associative.
 * ANON_BODY and PREFIX name no token: they give rule 167 and the prefix
 * operators their levels. */
%precedence ANON_BODY
%left OROR
%left ANDAND
%left OR
%left AND
%left LT LTEQ GT GTEQ EQEQ NOTEQ
%left COLON
%left ADD SUB
%left MUL DOTMUL DIV DOTDIV SLASH DOTSLASH
%precedence PREFIX
%left HAT DOTHAT SQ DOTSQ

%start File

%%

File
  : STMTDO Stmts EOI                                              /*   1 */
  | EXPDO Expr EOI                                                /*   2 */
  | EXPDO Expr Seps EOI                                           /*   3 */
  | ARRDO ArrayData EOI                                           /*   4 */
  | Space Stmts EOI                                               /*   5 */
  | Space OpenFunctionList EOI                                    /*   6 */
  | Space OpenFunctionList OldFunctionList EOI                    /*   7 */
  | Space ClosedFunctionList Space EOI                            /*   8 */
  | Space ClosedFunctionList Space GenStmtError Stmt              /*   9 */
  | Space ClassDef Space ClosedFunctionList Space EOI             /*  10 */
  | Space ClassDef Space EOI                                      /*  11 */
  ;
GenStmtError : %empty ;                                           /*  12 */
Space
  : %empty                                                        /*  13 */
  | Space EOL                                                     /*  14 @keep */
  ;
Function : FUNCTION_TOKEN ;                                       /*  15 */
OpenFunctionList
  : OpenFunction                                                  /*  16 */
  | OpenFunction OpenFunctionList                                 /*  17 */
  ;
OldFunctionList
  : OldFunction                                                   /*  18 */
  | OldFunctionList OldFunction                                   /*  19 */
  ;
ClosedFunctionList
  : ClosedFunction                                                /*  20 */
  | ClosedFunctionList Space ClosedFunction                       /*  21 */
  ;
OpenFunction
  : Function FormalOutputs Empt FormalInputs Sep Stmts            /*  22 */
  | Function FormalOutputs Empt FormalInputs Empt Empt            /*  23 */
  ;
OldFunction
  : OLDFUN FormalOutputs Empt FormalInputs Sep Stmts              /*  24 */
  | OLDFUN FormalOutputs Empt FormalInputs Empt Empt              /*  25 */
  ;
ClosedFunction
  : OpenFunction END                                              /*  26 */
  | OpenFunction Nests END                                        /*  27 */
  ;
Nests
  : ClosedFunction Space Stmts                                    /*  28 */
  | ClosedFunction Space Stmts Nests                              /*  29 */
  ;
Empt : %empty ;                                                   /*  30 */
FormalOutputs
  : Id_or_end                                                     /*  31 */
  | FiltID EQ Id_or_end                                           /*  32 */
  | LSB RSB EQ Id_or_end                                          /*  33 */
  | LSB IdList RSB EQ Id_or_end                                   /*  34 */
  ;
FormalInputs
  : %empty                                                        /*  35 */
  | NonEmptyFormalInputs                                          /*  36 @keep */
  ;
NonEmptyFormalInputs
  : LRB RRB                                                       /*  37 */
  | LRB InList RRB                                                /*  38 */
  ;
InList
  : FiltID                                                        /*  39 */
  | NOT                                                           /*  40 */
  | InList COMMA FiltID                                           /*  41 */
  | InList COMMA NOT                                              /*  42 */
  ;
IdList
  : FiltID                                                        /*  43 */
  | IdList COMMA FiltID                                           /*  44 */
  ;
/* @group class: class definition syntax */
LtExpr
  : qual_name                                                     /*  45 @keep */
  | LtExpr AND LtExpr                                             /*  46 */
  ;
ClassExpr
  : qual_name                                                     /*  47 */
  | qual_name LT LtExpr                                           /*  48 */
  ;
ClassHead
  : CLASSDEF OptAvPairs ClassExpr Sep                             /*  49 */
  | CLASSDEF Arrow qual_name OptAvPairs ClassExpr Sep             /*  50 */
  ;
ClassDef : ClassHead ClassSections END ;                          /*  51 */
OptAvPairs
  : %empty                                                        /*  52 */
  | LRB AvPairs RRB                                               /*  53 */
  ;
AvPairs
  : ID EQ Expr                                                    /*  54 */
  | ID                                                            /*  55 */
  | NOT ID                                                        /*  56 */
  | AvPairs COMMA ID EQ Expr                                      /*  57 */
  | AvPairs COMMA ID                                              /*  58 */
  | AvPairs COMMA NOT ID                                          /*  59 */
  ;
ClassSections
  : %empty                                                        /*  60 */
  | ClassSections PropSection                                     /*  61 */
  | ClassSections MethodSection                                   /*  62 */
  | ClassSections EventSection                                    /*  63 */
  | ClassSections EnumSection                                     /*  64 */
  | ClassSections Sep                                             /*  65 @keep */
  ;
FiltID
  : ID                                                            /*  66 @keep @double-default */
  | ID AT Qlist                                                   /*  67 */
  ;
Qlist
  : qual_name                                                     /*  68 */
  | Qlist qual_name                                               /*  69 */
  ;
qual_name : FunctionName ;                                        /*  70 */
PropSection
  : PROPERTIES OptAvPairs PropList END                            /*  71 */
  | PROPERTIES Arrow qual_name OptAvPairs PropList END            /*  72 */
  ;
PropList
  : %empty                                                        /*  73 */
  | PropList FiltID EQ Expr                                       /*  74 */
  | PropList FiltID                                               /*  75 */
  | PropList Sep                                                  /*  76 @keep */
  ;
EnumSection
  : ENUMERATION OptAvPairs EnumList END                           /*  77 */
  | ENUMERATION Arrow qual_name OptAvPairs EnumList END           /*  78 */
  ;
EnumList
  : %empty                                                        /*  79 */
  | EnumList ID LRB ExprList2 RRB                                 /*  80 */
  | EnumList ID                                                   /*  81 */
  | EnumList ID LRB RRB                                           /*  82 */
  | EnumList Sep                                                  /*  83 @keep */
  ;
Arrow : SUB GT ;                                                  /*  84 @keep */
MethodSection
  : METHODS OptAvPairs MethList END                               /*  85 */
  | METHODS Arrow qual_name OptAvPairs MethList END               /*  86 */
  ;
MethList
  : %empty                                                        /*  87 */
  | MethList Sep                                                  /*  88 */
  | MethList ClosedFunction                                       /*  89 */
  | MethList FormalOutputs Empt FormalInputs Sep                  /*  90 */
  ;
EventSection
  : EVENTS OptAvPairs EventList END                               /*  91 */
  | EVENTS Arrow qual_name OptAvPairs EventList END               /*  92 */
  ;
EventList
  : %empty                                                        /*  93 */
  | EventList ID Sep                                              /*  94 */
  | EventList ID LRB qual_name RRB Sep                            /*  95 */
  | EventList Sep                                                 /*  96 @keep */
  ;
/* @group statement: separators, statements, loops, declarations, commands */
Seps
  : Sep                                                           /*  97 @keep */
  | Seps Sep                                                      /*  98 @keep */
  ;
Sep : COMMA | SEMI | EOL ;                                        /*  99-101 @keep */
Id_or_end
  : ID                                                            /* 102 @keep @double-exception */
  | EEND                                                          /* 103 */
  | ID DOT FunctionName                                           /* 104 */
  ;
Stmt
  : Sep                                                           /* 105 @keep */
  | NonEmptyStmt                                                  /* 106 @keep */
  ;
NonEmptyStmt
  : CommandStmt                                                   /* 107 @keep */
  | NonCommandStmt                                                /* 108 @keep */
  ;
NonCommandStmt
  : Expr Sep                                                      /* 109 */
  | UnseparatedStmt Sep                                           /* 110 */
  | Variable EQ Expr Sep                                          /* 111 */
  | Matrix EQ Expr Sep                                            /* 112 */
  | Expr EOI                                                      /* 113 */
  | UnseparatedStmt EOI                                           /* 114 */
  | Variable EQ Expr EOI                                          /* 115 */
  | Matrix EQ Expr EOI                                            /* 116 */
  ;
SpmdBlock
  : SPMD Stmts END                                                /* 117 */
  | SPMD LRB ExprList RRB Stmts END                               /* 118 */
  ;
UnseparatedStmt
  : IfStmt                                                        /* 119 @keep */
  | SwitchStmt                                                    /* 120 @keep */
  | ForStmt                                                       /* 121 @keep */
  | WhileStmt                                                     /* 122 @keep */
  | SpmdBlock                                                     /* 123 @keep */
  | BREAK                                                         /* 124 @keep */
  | RETURN                                                        /* 125 @keep */
  | GlobalStmt                                                    /* 126 @keep */
  | BANG                                                          /* 127 @keep */
  | TryStmt                                                       /* 128 @keep */
  | CONTINUE                                                      /* 129 @keep */
  ;
Stmts
  : %empty                                                        /* 130 */
  | Stmts Stmt                                                    /* 131 */
  ;
IfStmt : IF Expr Stmts ElseifSelections ElseStmts END ;           /* 132 */
ElseifSelections
  : %empty                                                        /* 133 */
  | ElseifSelections ElseifStmts                                  /* 134 */
  ;
ElseifStmts : ELSEIF Expr Stmts ;                                 /* 135 */
ElseStmts
  : %empty                                                        /* 136 */
  | ELSE Stmts                                                    /* 137 */
  ;
SwitchStmt
  : SWITCH Expr Seps CaseSelections OtherwiseStmts END            /* 138 */
  | SWITCH Expr CaseSelections OtherwiseStmts END                 /* 139 */
  ;
CaseSelections
  : %empty                                                        /* 140 */
  | CaseSelections CaseSelection                                  /* 141 */
  ;
CaseSelection : CASE Expr Sep Stmts ;                             /* 142 */
OtherwiseStmts
  : %empty                                                        /* 143 */
  | OTHERWISE Stmts                                               /* 144 */
  ;
ForStmt
  : FOR ID EQ Expr Stmts END                                      /* 145 */
  | FOR LRB ID EQ Expr RRB Stmts END                              /* 146 */
  | PARFOR ID EQ Expr Stmts END                                   /* 147 */
  | PARFOR LRB ID EQ Expr RRB Stmts END                           /* 148 */
  | PARFOR LRB ID EQ Expr COMMA ExprList2 RRB Stmts END           /* 149 */
  ;
WhileStmt : WHILE Expr Stmts END ;                                /* 150 */
FunctionName
  : ID                                                            /* 151 @keep */
  | FunctionName DOT ID                                           /* 152 */
  ;
Ids
  : ID                                                            /* 153 */
  | Ids ID                                                        /* 154 */
  ;
GlobalStmt
  : GLOBAL Ids                                                    /* 155 */
  | PERSISTENT Ids                                                /* 156 */
  ;
CommandStmt : ID DualParameters SepEOI ;                          /* 157 */
SepEOI : Sep | EOI ;                                              /* 158-159 @keep */
TryStmt : TRY Stmts OptionalCatch END ;                           /* 160 */
OptionalCatch
  : %empty                                                        /* 161 */
  | CATCH                                                         /* 162 */
  | CATCH Stmt Stmts                                              /* 163 */
  | CATCH ID Sep Stmts                                            /* 164 */
  ;
DualParameters
  : DUAL_PARAMETER                                                /* 165 */
  | DualParameters DUAL_PARAMETER                                 /* 166 */
  ;
/* @group expression: expressions, indexing, lists and arrays */
Expr
  : AT NonEmptyFormalInputs Expr %prec ANON_BODY                  /* 167 */
  | Expr OROR Expr                                                /* 168 */
  | Expr ANDAND Expr                                              /* 169 */
  | Expr OR Expr                                                  /* 170 */
  | Expr AND Expr                                                 /* 171 */
  | Expr LT Expr                                                  /* 172 */
  | Expr LTEQ Expr                                                /* 173 */
  | Expr GT Expr                                                  /* 174 */
  | Expr GTEQ Expr                                                /* 175 */
  | Expr EQEQ Expr                                                /* 176 */
  | Expr NOTEQ Expr                                               /* 177 */
  | Expr COLON Expr                                               /* 178 */
  | Expr ADD Expr                                                 /* 179 */
  | Expr SUB Expr                                                 /* 180 */
  | Expr MUL Expr                                                 /* 181 */
  | Expr DOTMUL Expr                                              /* 182 */
  | Expr DIV Expr                                                 /* 183 */
  | Expr DOTDIV Expr                                              /* 184 */
  | Expr SLASH Expr                                               /* 185 */
  | Expr DOTSLASH Expr                                            /* 186 */
  | ADD Expr %prec PREFIX                                         /* 187 */
  | SUB Expr %prec PREFIX                                         /* 188 */
  | NOT Expr %prec PREFIX                                         /* 189 */
  | Expr HAT Expr                                                 /* 190 */
  | Expr DOTHAT Expr                                              /* 191 */
  | Expr SQ                                                       /* 192 */
  | Expr DOTSQ                                                    /* 193 */
  | LRB Expr RRB                                                  /* 194 */
  | AT FunctionName                                               /* 195 */
  | QUEST FunctionName                                            /* 196 */
  | Variable                                                      /* 197 @keep */
  | Matrix                                                        /* 198 @keep */
  | CellArray                                                     /* 199 @keep */
  | NUMBER                                                        /* 200 @keep */
  | STRING                                                        /* 201 @keep */
  | EEND                                                          /* 202 */
  ;
Variable
  : ID                                                            /* 203 @keep */
  | Variable DOT ID                                               /* 204 */
  | Variable LCB ExprList RCB                                     /* 205 */
  | Variable LRB ExprList0 RRB                                    /* 206 */
  | Variable DOT LRB Expr RRB                                     /* 207 */
  | Variable AT FunctionName                                      /* 208 */
  | Variable AT FunctionName LRB ExprList0 RRB                    /* 209 */
  ;
ExprList0
  : %empty                                                        /* 210 */
  | ExprList                                                      /* 211 @keep */
  ;
ExprList : ExprList1 ;                                            /* 212 */
ExprList1
  : Expr                                                          /* 213 */
  | ExprList1 COMMA Expr                                          /* 214 */
  | COLON                                                         /* 215 */
  | ExprList1 COMMA COLON                                         /* 216 */
  ;
ExprList2
  : Expr                                                          /* 217 */
  | ExprList2 COMMA Expr                                          /* 218 */
  ;
Matrix
  : LSB ArrayBody RSB                                             /* 219 */
  | LSB RowSeps ArrayBody RSB                                     /* 220 */
  ;
CellArray
  : LCB ArrayBody RCB                                             /* 221 */
  | LCB RowSeps ArrayBody RCB                                     /* 222 */
  ;
ArrayData
  : ArrayBody                                                     /* 223 */
  | RowSeps ArrayBody                                             /* 224 */
  ;
ArrayBody
  : Row                                                           /* 225 */
  | Row COMMA                                                     /* 226 */
  | ArrayBody RowSeps Row                                         /* 227 */
  | ArrayBody RowSeps Row COMMA                                   /* 228 */
  ;
Row
  : %empty                                                        /* 229 */
  | Expr                                                          /* 230 */
  | Row COMMA NOT                                                 /* 231 */
  | Row COMMA Expr                                                /* 232 */
  | NOT                                                           /* 233 */
  ;
RowSeps
  : RowSep                                                        /* 234 @keep */
  | RowSeps RowSep                                                /* 235 @keep */
  ;
RowSep : SEMI | EOL ;                                             /* 236-237 @keep */
