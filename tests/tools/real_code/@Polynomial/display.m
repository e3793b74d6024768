function display(p)
fprintf('%s = %s\n', inputname(1), mat2str(p.coef));
