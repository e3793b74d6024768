% Command syntax, as people type it in scripts.
format compact
hold on
axis equal
warning off all
close all
disp hello
load data.mat x y
save results.mat x
save -ascii out.txt x
clear x y
more off
pause(0.1)
dbstop if error
drawnow
x = 3;
x
x;
y = x'
