%{
block
%{
nested
%}
%}
!ls -l
x = "dq ""q""";
y = 1e-3i + .5 + 1.;
